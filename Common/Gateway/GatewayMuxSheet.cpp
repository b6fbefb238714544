/*
 * Builds and serves the widgets that gateway pages have in common: the multiplex sheet, the
 * monitor sheet, their captions and the Get and Set panel. The functions keep no state between
 * calls; they work on widgets passed in or hand back new ones, which Qt's parents own once they
 * are placed. Captions are set apart from the layout, so they can be set again without rebuilding
 * a sheet. A monitor tick starts a background read, and its result reaches the chart later through
 * a second callback.
 */
#include "Gateway/GatewayMuxSheet.h"

#include "platform/gui/DevicePoll.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <optional>

void SetUpGatewayProgramTrees(QTreeWidget* input, QTreeWidget* output)
{
    for (QTreeWidget* tree : { input, output }) {
        if (!tree)
            continue;
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // The input tree must exist; only the output tree may be null.
    input->setAccessibleName(QStringLiteral("Input Program"));
    if (output)
        output->setAccessibleName(QStringLiteral("Output Program"));
}

void LayOutGatewayMuxSheet(QWidget* sheet, QTreeWidget* input, QTreeWidget* output,
                           std::initializer_list<QPushButton*> buttons, QLabel* timeoutLabel, QLineEdit* timeoutEdit)
{
    // Makes a shortcut key in the label's text move the focus to the edit.
    timeoutLabel->setBuddy(timeoutEdit);
    auto* column = new QVBoxLayout;
    // Equal stretches above and below keep the buttons in the middle of the column's height.
    column->addStretch();
    for (QPushButton* b : buttons)
        column->addWidget(b);
    column->addStretch();
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(timeoutLabel);
    timeout->addWidget(timeoutEdit);
    timeout->addStretch();
    auto* trees = new QHBoxLayout;
    // Both trees have factor 1 and share the spare width equally, while the button column keeps
    // its own width.
    trees->addWidget(input, 1);
    trees->addLayout(column);
    trees->addWidget(output, 1);
    // Installs itself on the sheet, which must not have a layout yet, and makes the widgets added
    // above the sheet's children.
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(trees, 1);
    layout->addLayout(timeout);
}

void LocaliseGatewaySheets(QTabWidget* sheets, QWidget* mux, QWidget* ipSetting, QWidget* monitor,
                           QPushButton* refreshInput, QLabel* timeoutLabel)
{
    refreshInput->setText(UiTextTable[UT_RefreshInput]);
    timeoutLabel->setText(UiTextTable[UT_InputRefreshTimeout]);
    // Tabs are found by their widget, so the order in which a page added them does not matter.
    sheets->setTabText(sheets->indexOf(mux), UiTextTable[UT_Mux]);
    sheets->setTabText(sheets->indexOf(ipSetting), QStringLiteral("IP Setting"));
    sheets->setTabText(sheets->indexOf(monitor), UiTextTable[UT_RealtimeMonitor]);
}

// The sheet is made without a parent, so the caller has to place it, for instance in its tab
// widget, to give it an owner.
std::pair<QWidget*, TGatewayRateChart*> MakeGatewayMonitorSheet(double axisMax)
{
    QWidget* sheet = Named(new QWidget, "tabMonitor");
    auto* chart = new TGatewayRateChart(sheet, axisMax);
    (new QVBoxLayout(sheet))->addWidget(chart);
    return { sheet, chart };
}

void GatewayMonitorTick(QObject* page, const Peer& peer, const QTabWidget* sheets, const QWidget* monitor,
                        TGatewayRateChart* chart, GatewayRatesRead read)
{
    // While another tab is in front nothing is asked of the device, so the chart gets no points
    // for that time.
    if (sheets->currentWidget() != monitor)
        return;
    // The peer and the read function are copied into the worker's lambda, because this function's
    // arguments may be gone by the time it runs. The chart is held as a bare pointer and must live
    // as long as the page.
    StartDevicePoll(
        page,
        [peer, read = std::move(read)] {
            // Starts from all zero, and a failed read returns nullopt instead, so zeros are never
            // drawn in place of missing rates.
            GatewayRates rates {};
            return read(peer, &rates) ? std::optional(rates) : std::nullopt;
        },
        [chart](const std::optional<GatewayRates>& rates) {
            if (rates)
                chart->AddRates(*rates);
        });
}

TGatewayGetSetPanel AddGatewayGetSetPanel(QWidget* page, QTabWidget* sheets)
{
    TGatewayGetSetPanel p;
    p.Panel = Named(new QWidget(page), "Panel1");
    p.Get = Named(new QPushButton(p.Panel), "btnGet");
    p.Set = Named(new QPushButton(p.Panel), "btnSet");
    // These pages send their settings with the Set of each part, or as a setting is
    // changed: this Set has nothing of its own to send, and is not offered as if it had.
    p.Set->setEnabled(false);
    p.Set->setToolTip(QStringLiteral(
        "Nothing to send here: the settings go to the device with their own Set buttons, or as they are changed."));
    auto* panel = new QHBoxLayout(p.Panel);
    panel->addStretch();
    panel->addWidget(p.Get);
    panel->addWidget(p.Set);
    // The page must not have a layout before this. Factor 1 gives the sheets all the height that
    // the panel does not need.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sheets, 1);
    layout->addWidget(p.Panel);
    return p;
}
