#pragma once
// Seams for everything that would wait for a person: message boxes, file dialogs and
// modal dialogs. The program calls these functions; tests install handlers that answer
// (and record what was asked) without a window. While a handler unwinds from a device call
// the operator gave up, or from one refused because another wait was on (both
// DeviceCallsCancelled), none of them shows anything: a box answers Ok or Cancel, a file
// dialog no file, a modal dialog Rejected.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
};

using MessageHandler = std::function<MsgResult(const MessageRequest&)>;
MessageHandler SetMessageHandler(MessageHandler handler);
// The caption of a box shown without one: the program's name, the same on every box.
void SetDefaultMessageCaption(const QString& caption);
MsgResult ShowMessage(QWidget* parent, const QString& text, const QString& caption = QString(),
                      MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok);

struct FileRequest {
    bool save = false;
    QString caption;
    QString dir;
    QString filter;
};
// Returns the chosen path, or an empty text when the operator cancelled.
using FileHandler = std::function<QString(const FileRequest&)>;
FileHandler SetFileHandler(FileHandler handler);
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& dir = QString());
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& dir = QString());

// A box whose buttons say what each does, for a question that yes and no cannot put: the
// program asks it of its own accord about something that must not be lost (a file it could
// not write). So, unlike the boxes above, it is shown also while a handler unwinds from a
// device call given up or refused, and nothing answers it for the operator. Returns the
// index of the choice taken; closing the box (Escape, its close button) takes
// `escapeChoice`.
struct ChoiceRequest {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::Warning;
    QStringList choices;
    int escapeChoice = 0;
};
using ChoiceHandler = std::function<int(const ChoiceRequest&)>;
ChoiceHandler SetChoiceHandler(ChoiceHandler handler);
int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int escapeChoice,
              MsgIcon icon = MsgIcon::Warning, const QString& caption = QString());
// The file dialog of such a question (the file handler answers it): shown also while a
// handler unwinds.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& dir = QString());

// Shows a dialog modally and returns its result (QDialog::Accepted / Rejected). Tests
// install a handler that fills the dialog's controls and accepts or rejects it.
using ModalHandler = std::function<int(QDialog*)>;
ModalHandler SetModalHandler(ModalHandler handler);
int ExecModal(QDialog* dialog);

// Alarm sounds.
void MessageBeep();
void ToneBeep(int hz, int ms);
