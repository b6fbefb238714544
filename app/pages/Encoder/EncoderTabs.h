#pragma once
class TForm1;

// The factory of BuiltInTabFactories().Encoder: the single-channel encoder's tab (tree
// type 1) and the 4-in-1 encoder's five sheets (tree type 9) on the window's page control.
void CreateEncoderTabs(TForm1& form);
