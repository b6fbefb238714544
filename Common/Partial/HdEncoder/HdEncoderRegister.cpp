// The HD encoder's page is built by the main window itself (type 97); the two-output HD
// encoder's page joins the page registry. Neither class is named outside its unit.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/HdEncoder/HdEncoderFrame.h"
#include "z/uitext.h"

namespace {
// The two-output encoder's model designation, which its display name begins with.
constexpr const char* kD77Designation = "HE-77";
}

TfmDev* CreateHigh_definition_encoderFrame(QWidget* owner) { return new TfmHigh_definition_encoder(owner); }

TfmDev* CreateD77Frame(QWidget* owner) { return new TfmD77(owner); }

void RegisterD77Frame()
{
    // Chosen by the interface language at registration (English at start).
    const QString words = CurrentLanguage == kLangChinese ? QStringLiteral("高清编码器")
                                                          : QStringLiteral(" High Definition Encoder");
    RegisterDevFrame(kD77Type, QString::fromUtf8(kD77Designation) + words, CreateD77Frame);
}
