// The message box seams: a box shown without a caption carries the program's name, so
// every box of the program carries the same one; a caption given is kept. The choice box
// says what each button does and is never answered for the operator.
#include "platform/gui/Dialogs.h"

#include "platform/core/Cancel.h"
#include "platform/gui/DeviceCall.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

TEST(Dialogs, ABoxWithoutCaptionCarriesTheProgramsName)
{
    QStringList captions;
    const MessageHandler old = SetMessageHandler([&](const MessageRequest& r) {
        captions << r.caption;
        return MsgResult::Ok;
    });
    SetDefaultMessageCaption(QStringLiteral("ZMT"));
    ShowMessage(nullptr, QStringLiteral("Operation failed"));
    ShowMessage(nullptr, QStringLiteral("Are you sure?"), QStringLiteral("Delete"), MsgIcon::Question,
                MsgButtons::OkCancel);
    SetDefaultMessageCaption(QString());
    SetMessageHandler(old);
    EXPECT_EQ(captions, (QStringList { "ZMT", "Delete" }));
}

// A question whose buttons say what they do: the handler sees the texts and the choice
// that closing the box takes, and an answer that is no choice is that one.
TEST(Dialogs, AChoiceBoxOffersItsChoicesAndClosingTakesTheEscapeChoice)
{
    std::vector<ChoiceRequest> asked;
    int answer = 1;
    const ChoiceHandler old = SetChoiceHandler([&](const ChoiceRequest& r) {
        asked.push_back(r);
        return answer;
    });
    SetDefaultMessageCaption(QStringLiteral("ZMT"));
    const QStringList choices { "Try Again", "Save Elsewhere...", "Close Without Saving" };
    EXPECT_EQ(AskChoice(nullptr, QStringLiteral("Could not write"), choices, 0, MsgIcon::Error), 1);
    answer = 7;
    EXPECT_EQ(AskChoice(nullptr, QStringLiteral("Again"), choices, 2), 2);
    answer = -1;
    EXPECT_EQ(AskChoice(nullptr, QStringLiteral("Again"), choices, 9, MsgIcon::Warning, QStringLiteral("Tree")), 2)
        << "an escape choice beyond the list is its last";
    SetDefaultMessageCaption(QString());
    SetChoiceHandler(old);

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, "Could not write");
    EXPECT_EQ(asked[0].caption, "ZMT");
    EXPECT_EQ(asked[0].icon, MsgIcon::Error);
    EXPECT_EQ(asked[0].choices, choices);
    EXPECT_EQ(asked[0].escapeChoice, 0);
    EXPECT_EQ(asked[2].caption, "Tree");
    EXPECT_EQ(asked[2].escapeChoice, 2);
}

// Without a handler the box is a real one: its buttons carry the choices, a click takes
// one, and Escape takes the escape choice.
TEST(Dialogs, TheRealChoiceBoxTakesAClickOrEscape)
{
    const QStringList choices { "Try Again", "Save Elsewhere...", "Close Without Saving" };
    QStringList shown;
    const auto answerWith = [&](std::function<void(QMessageBox*)> act) {
        QTimer::singleShot(0, [&shown, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown.clear();
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            act(box);
        });
    };
    answerWith([](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Close Without Saving")
                b->click();
    });
    EXPECT_EQ(AskChoice(nullptr, QStringLiteral("Could not write"), choices, 0), 2);
    shown.sort();
    EXPECT_EQ(shown, (QStringList { "Close Without Saving", "Save Elsewhere...", "Try Again" }));

    answerWith([](QMessageBox* box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(AskChoice(nullptr, QStringLiteral("Could not write"), choices, 0), 0);
}

// While a handler unwinds from a device call given up, the usual boxes and file dialogs
// answer by themselves; the choice box and its file dialog still ask: what they ask about
// must not be decided for the operator.
TEST(Dialogs, AChoiceIsAskedAlsoWhileAHandlerUnwindsFromACancel)
{
    QStringList messages;
    std::vector<FileRequest> files;
    int choicesAsked = 0;
    const MessageHandler oldMessage = SetMessageHandler([&](const MessageRequest& r) {
        messages << r.text;
        return MsgResult::Ok;
    });
    const FileHandler oldFile = SetFileHandler([&](const FileRequest& r) {
        files.push_back(r);
        return QStringLiteral("/elsewhere/tree.bin");
    });
    const ChoiceHandler oldChoice = SetChoiceHandler([&](const ChoiceRequest&) {
        ++choicesAsked;
        return 1;
    });

    QObject page;
    QTimer::singleShot(0, [] { CancelDeviceCalls(); });
    RunDeviceCall(&page, [] { SleepCancellable(60000); });
    ASSERT_TRUE(DeviceCallsCancelled());
    EXPECT_EQ(ShowMessage(nullptr, QStringLiteral("Operation failed"), QString(), MsgIcon::Error, MsgButtons::OkCancel),
              MsgResult::Cancel);
    EXPECT_TRUE(GetSaveFileName(nullptr, QStringLiteral("Save"), QString()).isEmpty());
    EXPECT_EQ(AskChoice(nullptr, QStringLiteral("Could not write"), { "Try Again", "Save Elsewhere...", "Drop" }, 0), 1);
    EXPECT_EQ(AskSaveFileName(nullptr, QStringLiteral("Save Elsewhere"), QStringLiteral("*.bin"), QStringLiteral("/home")),
              "/elsewhere/tree.bin");
    for (int i = 0; i < 1000 && DeviceCallsCancelled(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    SetMessageHandler(oldMessage);
    SetFileHandler(oldFile);
    SetChoiceHandler(oldChoice);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(choicesAsked, 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].save);
    EXPECT_EQ(files[0].caption, "Save Elsewhere");
    EXPECT_EQ(files[0].filter, "*.bin");
    EXPECT_EQ(files[0].dir, "/home");
}

} // namespace
