// The message box seam: a box shown without a caption carries the program's name, so
// every box of the program carries the same one; a caption given is kept.
#include "platform/gui/Dialogs.h"

#include <QStringList>
#include <gtest/gtest.h>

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

} // namespace
