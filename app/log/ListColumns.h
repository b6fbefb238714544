#pragma once
// The columns of the window's lists (the report list, the device information list) made
// wide enough for their captions and for what their rows show, as the style measures
// them in the lists' fonts: no width is a fixed number of pixels, so nothing is cut at
// any screen scale.

class QTreeView;

// From now on every column of `list` is at least as wide as its caption and as each cell
// its rows are given (a row added, a cell changed, a caption changed): a column widens
// when one needs more room, and never narrows by itself. The last column keeps a width
// of its own rather than stretching to the list's edge, so that it can be wider than the
// room the others leave; the list scrolls sideways when its columns are wider than it.
// For flat lists (no indentation is added for a child's depth).
void KeepColumnsWide(QTreeView* list);
