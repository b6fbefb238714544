/*
 * Shows the program's name and version and animates both ends of a showing. showEvent refills the
 * labels and slides the window in; done() holds back QDialog::done until a fade-out has finished,
 * with m_closing marking the time in between.
 */
#include "dialogs/TAboutBox8.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kAnimationMs = 500;
}

TAboutBox8::TAboutBox8(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox8"));
    setWindowTitle(QStringLiteral("About"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    lbVersion = new QLabel(this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignCenter);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(lbVersion);
    layout->addWidget(btnOK, 0, Qt::AlignHCenter);
}

void TAboutBox8::FormShow()
{
    Label2->setText(QGuiApplication::applicationDisplayName());
    lbVersion->setText(QStringLiteral("Version:") + QString::fromLatin1(kProgramVersionText));
}

void TAboutBox8::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A previous fade leaves the opacity at 0.0, so without this a second showing would be
    // invisible.
    setWindowOpacity(1.0);
    FormShow();
    // Slide in from right to left.
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(kAnimationMs);
    // Read before the animation moves the window: placed at x 400 with width 300, it slides from
    // 700 to 400.
    slide->setStartValue(pos() + QPoint(width(), 0));
    slide->setEndValue(pos());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TAboutBox8::done(int result)
{
    // A second close request during the fade is dropped, so the first result stands.
    if (m_closing)
        return;
    if (!isVisible()) {
        QDialog::done(result);
        return;
    }
    // Fade out first, then end the modal showing with the result.
    m_closing = true;
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kAnimationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The result is captured by value because done() has long returned when the fade ends.
    connect(fade, &QPropertyAnimation::finished, this, [this, result] {
        m_closing = false;
        QDialog::done(result);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
