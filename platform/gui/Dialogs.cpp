/*
 * Puts every question to the operator through one of four replaceable handlers, falling back to
 * the Qt box or dialog when none is installed. The ordinary calls first ask DeviceCallsCancelled
 * and, if it says yes, return the answer that goes no further without consulting the handler.
 * AskChoice and AskSaveFileName leave that test out, so they still reach a person during an
 * unwind. Handlers and default caption are file-wide state, so a change applies to all later
 * calls.
 */
#include "platform/gui/Dialogs.h"

#include "platform/gui/DeviceCall.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {
// No lock guards these, so they are to be set and used on the user-interface thread, as the
// widgets are.
MessageHandler g_message;
QString g_defaultCaption;
FileHandler g_file;
ModalHandler g_modal;
ChoiceHandler g_choice;

QMessageBox::StandardButtons ToButtons(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon ToIcon(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
}

// Hands back the handler it replaces, so a caller can reinstall it afterwards; installing an empty
// one brings the real box back.
MessageHandler SetMessageHandler(MessageHandler handler)
{
    MessageHandler old = std::move(g_message);
    g_message = std::move(handler);
    return old;
}

MsgResult ShowMessage(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons)
{
    // A handler given up by the operator, or refused its call, ends without a box: the
    // answer is the one that goes no further.
    if (DeviceCallsCancelled())
        return buttons == MsgButtons::Ok ? MsgResult::Ok : buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    // Settled before the handler is asked, so a test sees the same caption the box would carry.
    const QString shownCaption = !caption.isEmpty()   ? caption
                                 : !g_defaultCaption.isEmpty() ? g_defaultCaption
                                                              : QApplication::applicationName();
    const MessageRequest req { text, shownCaption, icon, buttons };
    if (g_message)
        return g_message(req);
    QMessageBox box(ToIcon(icon), shownCaption, text, ToButtons(buttons), parent);
    // Escape on a yes/no box comes back as No, because Qt takes the sole button of the reject kind
    // as the escape button.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
    }
}

void SetDefaultMessageCaption(const QString& caption)
{
    g_defaultCaption = caption;
}

FileHandler SetFileHandler(FileHandler handler)
{
    FileHandler old = std::move(g_file);
    g_file = std::move(handler);
    return old;
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& dir)
{
    if (DeviceCallsCancelled())
        return QString();
    if (g_file)
        return g_file(FileRequest { false, caption, dir, filter });
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& dir)
{
    if (DeviceCallsCancelled())
        return QString();
    if (g_file)
        return g_file(FileRequest { true, caption, dir, filter });
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

ChoiceHandler SetChoiceHandler(ChoiceHandler handler)
{
    ChoiceHandler old = std::move(g_choice);
    g_choice = std::move(handler);
    return old;
}

int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int escapeChoice, MsgIcon icon,
              const QString& caption)
{
    const QString shownCaption = !caption.isEmpty()          ? caption
                                 : !g_defaultCaption.isEmpty() ? g_defaultCaption
                                                               : QApplication::applicationName();
    // The inner max keeps the upper bound from falling below 0 when there are no choices. With
    // three choices, 5 becomes 2 and -1 becomes 0.
    const int escape = std::clamp(escapeChoice, 0, std::max(0, int(choices.size()) - 1));
    if (g_choice) {
        const int chosen = g_choice(ChoiceRequest { text, shownCaption, icon, choices, escape });
        // An index outside the list counts as closing the box, so callers can index their choices
        // with the result unless the list is empty.
        return chosen >= 0 && chosen < choices.size() ? chosen : escape;
    }
    QMessageBox box(ToIcon(icon), shownCaption, text, QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    // Without this, buttons[escape] below would index an empty list.
    if (buttons.isEmpty())
        return escape;
    box.setEscapeButton(buttons[escape]);
    box.setDefaultButton(buttons[escape]);
    box.exec();
    // The position in `buttons` is the choice's index, however the platform arranges the buttons
    // on screen. A null clicked button gives -1, hence the escape choice.
    const int chosen = int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    return chosen >= 0 ? chosen : escape;
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& dir)
{
    if (g_file)
        return g_file(FileRequest { true, caption, dir, filter });
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

ModalHandler SetModalHandler(ModalHandler handler)
{
    ModalHandler old = std::move(g_modal);
    g_modal = std::move(handler);
    return old;
}

int ExecModal(QDialog* dialog)
{
    // The dialog is left untouched here, so its controls keep what they held.
    if (DeviceCallsCancelled())
        return QDialog::Rejected;
    if (g_modal)
        return g_modal(dialog);
    return dialog->exec();
}

void MessageBeep()
{
    QApplication::beep();
}

// Both arguments are ignored: ToneBeep(1000, 200) sounds just like MessageBeep().
void ToneBeep(int, int)
{
    // No tone generator on the desktop: the bell serves for the 1000 Hz alarm as well.
    QApplication::beep();
}
