/*
 * Checks groups of encoder controls by building each group on a bare parent widget and then
 * reading the result back through Qt: child order, label buddies, layout items, slider positions
 * and tab icons. Each test calls the group's Build method before it reads a pointer from the
 * group, and the slider tests also need MakePictureSliders before any level is shown or read.
 * Nothing is shared between tests, and no window is shown or device contacted. Expected object
 * names are spelled out in full, so renaming or reordering a control fails here.
 */
#include "EncoderParts/EncoderPanels.h"

#include "z/ctrls/ExtrScrollBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// The object names of the parent's children in the order they were made (the order the
// operator tabs through them).
QStringList ChildNames(const QWidget& parent)
{
    QStringList names;
    // children() holds direct children only, so controls nested in a panel do not appear, just the
    // panel itself.
    for (const QObject* child : parent.children())
        names << child->objectName();
    return names;
}

// The initializer_list does not own its elements, so a case has to be brace-initialised in place,
// as in the table below; a copy that outlives the table would dangle.
struct AudioOrderCase {
    std::initializer_list<TAudioLists::Which> order;
    QStringList made;
};

TEST(EncoderPanels, AudioListsAreMadeInTheFramesOrderEachLabelNamingItsList)
{
    // The first case leaves out two lists, to reach the branch where the pointers stay null; the
    // second names all four, with sampling frequency no longer first.
    const AudioOrderCase cases[] = {
        { { TAudioLists::kSamplingFreqList, TAudioLists::kBitRateList },
          { "lblAudioSamplingFreq", "cbAudioSamplingFreq", "lblAudioBitRate", "cbAudioBitRate" } },
        { { TAudioLists::kEsModeList, TAudioLists::kSamplingFreqList, TAudioLists::kBitRateList,
            TAudioLists::kLayerList },
          { "lblAudioESMode", "cbAudioESMode", "lblAudioSamplingFreq", "cbAudioSamplingFreq", "lblAudioBitRate",
            "cbAudioBitRate", "lblAudioLayer", "cbAudioLayer" } },
    };
    for (const AudioOrderCase& c : cases) {
        SCOPED_TRACE(c.made.join(' ').toStdString());
        QWidget parent;
        TAudioLists lists;
        lists.BuildAudioLists(&parent, c.order);
        EXPECT_EQ(ChildNames(parent), c.made);
        const std::pair<QLabel*, QComboBox*> pairs[] = { { lists.lblAudioSamplingFreq, lists.cbAudioSamplingFreq },
                                                         { lists.lblAudioBitRate, lists.cbAudioBitRate },
                                                         { lists.lblAudioLayer, lists.cbAudioLayer },
                                                         { lists.lblAudioESMode, lists.cbAudioESMode } };
        // Two null pointers also satisfy the comparison below, so it is the ChildNames check above
        // that proves which lists were made.
        for (const auto& [label, list] : pairs) {
            // A list the order does not name is not made.
            EXPECT_EQ(label == nullptr, list == nullptr);
            // A list left out has no label to ask for its buddy.
            if (label) {
                EXPECT_EQ(label->buddy(), list) << label->objectName().toStdString();
            }
        }
    }
}

TEST(EncoderPanels, StreamEditsAreMadeInTheFramesOrderEachLabelNamingItsEdit)
{
    QWidget parent;
    TStreamEdits edits;
    edits.BuildStreamEdits(&parent, { TStreamEdits::kProviderNameEdit, TStreamEdits::kProgramNameEdit,
                                      TStreamEdits::kPmtPidEdit, TStreamEdits::kVideoPidEdit,
                                      TStreamEdits::kAudioPidEdit, TStreamEdits::kPcrPidEdit });
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ChildNames(parent), (QStringList { "lblprovider_name", "edtprovider_name", "lblprogram_name",
                                                 "edtprogram_name", "lblPMTPID", "edtPMTPID", "lblVideoPID",
                                                 "edtVideoPID", "lblAudioPID", "edtAudioPID", "lblPCRPID",
                                                 "edtPCRPID" }));
    EXPECT_EQ(edits.lblPCRPID->buddy(), edits.edtPCRPID);
    EXPECT_EQ(edits.lblprogram_name->buddy(), edits.edtprogram_name);
}

TEST(EncoderPanels, PictureRowsPairEachLabelWithItsSliderPanel)
{
    QWidget parent;
    TPictureSliders picture;
    picture.BuildPictureRows(&parent);
    QStringList rows;
    for (const auto& [label, panel] : picture.PictureRows())
        rows << label->objectName() + QLatin1Char('/') + panel->objectName();
    EXPECT_EQ(rows, (QStringList { "lblVideoBrightness/pnlVideoBrightness", "lblVideoContrast/pnlVideoContrast",
                                   "lblVideoSaturation/pnlVideoSaturation", "lblVideoHue/pnlVideoHue" }));
    // Here the order is four labels and then four panels, unlike the rows above, which alternate
    // label and panel.
    QStringList controls;
    for (const QWidget* control : picture.PictureControls())
        controls << control->objectName();
    EXPECT_EQ(controls, (QStringList { "lblVideoBrightness", "lblVideoContrast", "lblVideoSaturation", "lblVideoHue",
                                       "pnlVideoBrightness", "pnlVideoContrast", "pnlVideoSaturation",
                                       "pnlVideoHue" }));
}

// A level beyond the slider's end shows at the end; reading by position sends the end, the
// untouched read keeps what the device sent until the operator moves the slider.
TEST(EncoderPanels, LevelsReadByPositionOrKeptWhileUntouched)
{
    QWidget parent;
    TPictureSliders picture;
    picture.BuildPictureRows(&parent);
    // The first argument is the top of the three level sliders, the other two are the ends of the
    // hue slider.
    picture.MakePictureSliders(254, -128, 127);
    picture.ShowPictureLevels(255, 10, 254);

    uint8_t brightness = 255, contrast = 10, saturation = 254;
    // The arguments are overwritten: brightness goes in as 255 and comes out as 254, the slider's
    // end, while 10 and 254 are within range and stay.
    picture.PictureLevelsInto(brightness, contrast, saturation);
    EXPECT_EQ(std::vector<int>({ brightness, contrast, saturation }), std::vector<int>({ 254, 10, 254 }));

    // The read by position left 254 here, so the sent value is put back before the untouched read,
    // which has to end with 255 although the slider stands at 254.
    brightness = 255;
    picture.ChangedPictureLevelsInto(brightness, contrast, saturation);
    EXPECT_EQ(std::vector<int>({ brightness, contrast, saturation }), std::vector<int>({ 255, 10, 254 }));
    // One step from the shown 10 counts as a move, so the next read takes contrast from the
    // slider.
    picture.scbVideoContrast->SetPosition(11);
    picture.ChangedPictureLevelsInto(brightness, contrast, saturation);
    EXPECT_EQ(contrast, 11);

    // The hue byte is a signed value in two's complement: 0xFB is 251, and 251 - 256 = -5. Going
    // back, -128 + 256 = 128, which is 0x80.
    picture.ShowHueByte(0xFB);
    EXPECT_EQ(picture.scbVideoHue->GetPosition(), -5);
    picture.scbVideoHue->SetPosition(-128);
    EXPECT_EQ(picture.HueByte(), 0x80);
}

TEST(EncoderPanels, RateModeButtonsStartOnCbrWithTheStretchTheFrameAsks)
{
    for (const bool stretch : { false, true }) {
        SCOPED_TRACE(stretch);
        QWidget parent;
        TRateModeButtons rates;
        rates.BuildRateModeButtons(&parent, stretch);
        EXPECT_EQ(ChildNames(parent), (QStringList { "lblBitrateCtrlMode", "Panel1" }));
        // The buttons belong to Panel1, which is why the parent's own children are just the label
        // and the panel.
        EXPECT_EQ(rates.rbCBR->parentWidget(), rates.Panel1);
        EXPECT_EQ(rates.rbVBR->text(), "VBR");
        EXPECT_TRUE(rates.rbCBR->isChecked());
        EXPECT_FALSE(rates.rbVBR->isChecked());
        auto* layout = qobject_cast<QHBoxLayout*>(rates.Panel1->layout());
        // A fatal check, since the lines below dereference the layout.
        ASSERT_NE(layout, nullptr);
        // A stretch counts as a layout item of its own: two buttons make 2, and the stretch makes
        // 3.
        EXPECT_EQ(layout->count(), stretch ? 3 : 2);
        EXPECT_EQ(layout->itemAt(0)->widget(), rates.rbCBR);
    }
}

TEST(EncoderPanels, TabsShowTheImagesTheListHas)
{
    QWidget owner;
    TEncoderTabs tabs;
    tabs.BuildTabs(&owner);
    // Fatal as well, because the checks below index the tabs.
    ASSERT_EQ(tabs.pgcParam->count(), 3);
    EXPECT_EQ(tabs.pgcParam->widget(0), tabs.tabVideo);
    EXPECT_EQ(tabs.pgcParam->widget(2), tabs.tabSystem);
    // An icon made from a real pixmap is not null, so isNull() below tells whether a tab was given
    // an image.
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    // Images 0..11: the video and audio tabs get theirs, the system tab has none.
    QList<QIcon> images;
    for (int i = 0; i < 12; ++i)
        images << QIcon(pixmap);
    tabs.ShowTabImages(images);
    EXPECT_FALSE(tabs.pgcParam->tabIcon(0).isNull());
    EXPECT_FALSE(tabs.pgcParam->tabIcon(1).isNull());
    EXPECT_TRUE(tabs.pgcParam->tabIcon(2).isNull());
}

} // namespace
