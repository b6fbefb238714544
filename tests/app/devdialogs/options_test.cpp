// The Options form's logo browser offers the pictures that the logo loader reads.
#include "dialogs/TfrmOptions.h"
#include "logo/LogoPicture.h"
#include "support/DialogSeams.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

// Every pattern of the filter names a kind of picture; a picture of each kind, saved under
// a name the pattern matches, loads as the logo. A kind the loader refuses (PNG, or any
// file at all) is not offered.
TEST(OptionsLogo, TheBrowserOffersOnlyPicturesTheLoaderReads)
{
    DialogSeams seams;
    TfrmOptions options;
    const QString chosen = QDir::current().filePath("chosen.bmp");
    seams.files.push_back(chosen);
    options.SpeedButton1->click();
    ASSERT_EQ(seams.fileRequests.size(), 1u);
    EXPECT_EQ(options.edtSoftImgFilename->text(), chosen);

    QStringList patterns;
    const QRegularExpression group(QStringLiteral("\\(([^)]*)\\)"));
    for (auto m = group.globalMatch(seams.fileRequests[0].filter); m.hasNext();)
        patterns += m.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_FALSE(patterns.isEmpty()) << seams.fileRequests[0].filter.toStdString();

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        ASSERT_TRUE(pattern.startsWith(QLatin1String("*.")) && pattern.size() > 2) << "names one kind of file";
        const QString suffix = pattern.mid(2);
        const QString file = QDir::current().filePath(QStringLiteral("logo.") + suffix);
        QImageWriter writer(file, suffix.toLatin1());
        ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
        try {
            EXPECT_EQ(LoadLogoPicture(file).size(), picture.size());
        } catch (const LogoError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}
