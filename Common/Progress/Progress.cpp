#include "Progress/Progress.h"

#include "platform/core/Clock.h"
#include "z/ctrls/Named.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("frmProgress");
    resize(521, 16);
    ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // The long read under the dialog can be given up (Escape does the same).
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    connect(btnCancel, &QPushButton::clicked, this, [] { CancelDeviceCalls(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1, 1);
    layout->addWidget(btnCancel);
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmProgress::Timer1Timer);
    FormCreate();
}

void TfrmProgress::SetClock(std::function<int64_t()> clock)
{
    m_clock = std::move(clock);
}

int64_t TfrmProgress::Now() const
{
    return m_clock ? m_clock() : ClockMs();
}

void TfrmProgress::FormCreate()
{
    Timeout = 30000;
}

void TfrmProgress::FormShow()
{
    StartTick = Now();
    Timer1->start();
}

void TfrmProgress::Timer1Timer()
{
    const int position = ProgressBar1->value();
    ProgressBar1->setValue(position >= ProgressBar1->maximum() ? 0 : position + 1);
    // Taken down by hiding: while a device exchange waits, a close of a window looks like
    // the operator's and is refused.
    if (Now() - StartTick > Timeout)
        hide();
}

void TfrmProgress::FormClose()
{
    Timer1->stop();
}

void TfrmProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmProgress::hideEvent(QHideEvent* event)
{
    FormClose();
    QDialog::hideEvent(event);
}

TProgressShowing::TProgressShowing(TfrmProgress* dialog)
    : m_dialog(dialog)
{
    if (!m_dialog)
        return;
    // Not modal: the tree and the rest of the window stay the operator's while the page
    // that reads is busy.
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->show();
}

TProgressShowing::~TProgressShowing()
{
    if (m_dialog && m_dialog->isVisible())
        m_dialog->hide();
}
