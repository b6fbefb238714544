#include "Progress/Progress.h"

#include "platform/core/Clock.h"
#include "z/ctrls/Named.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TfrmProgress* frmProgress = nullptr;

namespace {

// As made the dialog is a bare bar; with a plan it shows its title (and no close button:
// Cancel and Escape give the operation up).
constexpr Qt::WindowFlags kBareBar = Qt::Dialog | Qt::FramelessWindowHint;
constexpr Qt::WindowFlags kTitled = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The bar's units of one step: a second of its wait each, at least one.
int StepUnits(const ProgressStep& step)
{
    return std::max(1, (std::max(0, step.WaitMs) + 999) / 1000);
}

} // namespace

TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, kBareBar)
{
    setObjectName("frmProgress");
    resize(521, 16);
    lblText = Named(new QLabel(this), "lblText");
    lblText->setVisible(false);
    ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // The long read under the dialog can be given up (Escape does the same).
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    connect(btnCancel, &QPushButton::clicked, this, [] { CancelDeviceCalls(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lblText);
    auto* row = new QHBoxLayout();
    row->addWidget(ProgressBar1, 1);
    row->addWidget(btnCancel);
    column->addLayout(row);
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

int TfrmProgress::StepEnd(size_t i) const
{
    int end = 0;
    for (size_t s = 0; s <= i && s < m_steps.size(); ++s)
        end += StepUnits(m_steps[s]);
    return end;
}

void TfrmProgress::Timer1Timer()
{
    const int position = ProgressBar1->value();
    if (m_steps.empty())
        ProgressBar1->setValue(position >= ProgressBar1->maximum() ? 0 : position + 1);
    else if (m_step < m_steps.size())
        // Time moves the bar within the step under way; only the step's end reaches its end.
        ProgressBar1->setValue(std::max(position, std::min(position + 1, StepEnd(m_step) - 1)));
    // Taken down by hiding: while a device exchange waits, a close of a window looks like
    // the operator's and is refused.
    if (Now() - StartTick > Timeout)
        hide();
}

void TfrmProgress::FormClose()
{
    Timer1->stop();
}

void TfrmProgress::Plan(const QString& title, std::vector<ProgressStep> steps)
{
    ++m_plan;
    m_steps = std::move(steps);
    if (m_steps.empty())
        m_steps.push_back({ title, 0 });
    m_step = 0;
    if (isVisible())
        hide();
    setWindowFlags(kTitled);
    setWindowTitle(title);
    lblText->setText(m_steps.front().Text);
    lblText->setVisible(true);
    ProgressBar1->setRange(0, StepEnd(m_steps.size() - 1));
    ProgressBar1->setValue(0);
    adjustSize();
}

void TfrmProgress::EndPlan()
{
    ++m_plan;
    if (m_steps.empty())
        return;
    m_steps.clear();
    m_step = 0;
    if (isVisible())
        hide();
    setWindowFlags(kBareBar);
    setWindowTitle(QString());
    lblText->clear();
    lblText->setVisible(false);
}

void TfrmProgress::StepDone(int plan)
{
    if (plan != m_plan.load() || m_step >= m_steps.size())
        return;
    ProgressBar1->setValue(StepEnd(m_step));
    ++m_step;
    if (m_step < m_steps.size())
        lblText->setText(m_steps[m_step].Text);
}

void TfrmProgress::reject()
{
    CancelDeviceCalls();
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

ProgressSteps::ProgressSteps(TfrmProgress* dialog)
    : m_dialog(dialog)
    , m_plan(dialog ? dialog->PlanNumber() : 0)
{
}

void ProgressSteps::Done() const
{
    if (!m_dialog)
        return;
    // From the worker: the dialog hears of it on its own thread (a dialog gone by then takes
    // the call with it).
    QMetaObject::invokeMethod(m_dialog, [dialog = m_dialog, plan = m_plan] { dialog->StepDone(plan); },
                              Qt::QueuedConnection);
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

TProgressShowing::TProgressShowing(TfrmProgress* dialog, const QString& title, std::vector<ProgressStep> steps)
    : m_dialog(dialog)
{
    if (!m_dialog)
        return;
    m_dialog->Plan(title, std::move(steps));
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->show();
}

TProgressShowing::~TProgressShowing()
{
    if (!m_dialog)
        return;
    if (m_dialog->isVisible())
        m_dialog->hide();
    m_dialog->EndPlan();
}
