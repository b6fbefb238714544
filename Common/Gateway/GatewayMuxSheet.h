#pragma once
// The sheets the gateway pages share: the program-multiplex sheet of the IP gateways and the
// IP decoder (the input and output program trees either side of a column of buttons, the
// list time-out below them), the monitor sheet with its rate chart, and the Get and Set
// panel below the sheets.
#include "Gateway/GatewayRateChart.h"
#include "z/requests.h"

#include <functional>
#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

// The trees without a header, not editable, and named for assistive tools; a page without
// an output tree passes nullptr for it.
void SetUpGatewayProgramTrees(QTreeWidget* input, QTreeWidget* output);
// Lays the sheet out; the buttons stand top to bottom in the order given.
void LayOutGatewayMuxSheet(QWidget* sheet, QTreeWidget* input, QTreeWidget* output,
                           std::initializer_list<QPushButton*> buttons, QLabel* timeoutLabel, QLineEdit* timeoutEdit);
// The captions every multiplex sheet has: its refresh of the input and its time-out label,
// and the tabs of the multiplex, IP setting and monitor sheets.
void LocaliseGatewaySheets(QTabWidget* sheets, QWidget* mux, QWidget* ipSetting, QWidget* monitor,
                           QPushButton* refreshInput, QLabel* timeoutLabel);

// The monitor sheet "tabMonitor" and the rate chart that fills it.
std::pair<QWidget*, TGatewayRateChart*> MakeGatewayMonitorSheet(double axisMax = kGatewayChartAxisMax);
// The rate read of one gateway, run on a worker.
using GatewayRatesRead = std::function<ExchangeResult(const Peer& peer, GatewayRates* rates)>;
// One tick of the monitor, only while the monitor sheet is shown: the rates are read in the
// background for the page and go into the chart when they come; a failed read adds no points.
void GatewayMonitorTick(QObject* page, const Peer& peer, const QTabWidget* sheets, const QWidget* monitor,
                        TGatewayRateChart* chart, GatewayRatesRead read);

// The panel "Panel1" with "btnGet" and "btnSet" at its right, below the sheets that fill
// the page.
struct TGatewayGetSetPanel {
    QWidget* Panel = nullptr;
    QPushButton* Get = nullptr;
    QPushButton* Set = nullptr;
};
TGatewayGetSetPanel AddGatewayGetSetPanel(QWidget* page, QTabWidget* sheets);
