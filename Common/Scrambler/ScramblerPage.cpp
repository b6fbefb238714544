/*
 * Builds the layout pieces and display steps two pages share, as free functions that keep no
 * state: widgets, status and read results come in with each call. The row builders return layouts
 * without a parent, which the caller has to place; LayOutScramblerPage does that for the top row.
 * The progress dialog is the one object reached through a global, and it may be absent.
 */
#include "Scrambler/ScramblerPage.h"

#include "Progress/Progress.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/StatusLamp.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr int kProgressSteps = 13;
constexpr int kProgressWidth = 660;
constexpr int kChannels = 4;

} // namespace

QHBoxLayout* ScramblerTopRow(QLabel* hidden, QLabel* timeoutLabel, QLineEdit* timeout,
                             std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addWidget(hidden);
    row->addWidget(timeoutLabel);
    row->addWidget(timeout);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    // The stretch takes the spare width, so the widgets stay together at the left.
    row->addStretch();
    return row;
}

QHBoxLayout* ScramblerLampRow(const ScramblerLamps& lamps)
{
    auto* row = new QHBoxLayout;
    row->addWidget(lamps.Ecmg);
    row->addWidget(lamps.EcmgLabel);
    row->addWidget(lamps.Emmg);
    row->addWidget(lamps.EmmgLabel);
    row->addStretch();
    return row;
}

void ShowScramblerStatus(const ScramblerLamps& lamps, QTreeWidgetItem* root, const std::optional<D70Status>& status,
                         int channel)
{
    if (!status) {
        lamps.Ecmg->SetBrushColor(Qt::red);
        lamps.Emmg->SetBrushColor(Qt::red);
        return;
    }
    // The rate belongs to the whole input, so it is set before the channel is tested and shows
    // even for a channel outside 1 to 4.
    root->setText(0, QStringLiteral("ASI IN (%1 Mbps)").arg(QString::fromStdString(D70RateText(status->RateWord))));
    if (channel < 1 || channel > kChannels)
        return;
    lamps.Emmg->SetBrushColor(D70EmmgFault(status->Faults, channel) ? Qt::red : Qt::green);
    lamps.Ecmg->SetBrushColor(D70EcmgFault(status->Faults, channel) ? Qt::red : Qt::green);
    lamps.EmmgLabel->setText(QStringLiteral("EMMG%1").arg(channel));
    lamps.EcmgLabel->setText(QStringLiteral("ECMG%1").arg(channel));
}

void LayOutScramblerPage(QWidget* page, QLayout* top, std::initializer_list<QWidget*> left, QTreeWidget* tree)
{
    auto* column = new QVBoxLayout;
    for (QWidget* w : left)
        column->addWidget(w);
    auto* body = new QHBoxLayout;
    body->addLayout(column);
    body->addWidget(tree, 1);
    // Giving page to the constructor installs the layout, and the widgets of the nested layouts
    // become children of page.
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(body, 1);
}

void PrepareScramblerProgress(QWidget* at, int parseTimeoutMs)
{
    if (!frmProgress)
        return;
    frmProgress->move(at->mapToGlobal(QPoint(0, 0)));
    frmProgress->ProgressBar1->setRange(0, kProgressSteps);
    frmProgress->ProgressBar1->setValue(0);
    frmProgress->resize(kProgressWidth, frmProgress->height());
    // The dialog gets one second more than the parse, 5000 giving 6000. The sum is made in 64 bits
    // and capped, since adding 1000 to an int near INT_MAX would overflow.
    frmProgress->Timeout = int(std::min<int64_t>(int64_t(parseTimeoutMs) + 1000, INT_MAX));
}

std::optional<std::vector<D70ProgramRecord>> ScramblerProgramsOf(QWidget* page, const PacketRunRead& read,
                                                                 bool reportFailure)
{
    if (read.Result == PacketRunResult::Refused && reportFailure)
        ShowOperationFailed(page);
    // A list that came whole but empty goes on to the parser and returns an empty vector, which a
    // caller can tell from nullopt.
    if (read.Result != PacketRunResult::Complete)
        return std::nullopt;
    return ParseD70ProgramList(read.Data);
}

void PopUpScramblerMenu(QTreeWidget* tree, QMenu* menu, QAction* cat, QAction* pmt, const QPoint& position)
{
    QTreeWidgetItem* node = tree->currentItem();
    if (!node)
        return;
    cat->setEnabled(true);
    // Rows below a program count as well: only the root itself turns the PMT entry off.
    pmt->setEnabled(node != tree->topLevelItem(0));
    menu->popup(tree->viewport()->mapToGlobal(position));
}
