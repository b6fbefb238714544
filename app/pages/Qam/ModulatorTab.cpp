/*
 * Adds a named sheet to the window's page control and makes a page fill it; HostModulatorPage
 * calls the two around creating the page.
 */
#include "pages/Qam/ModulatorTab.h"

#include "mainwindow/TForm1.h"

#include <QTabWidget>
#include <QVBoxLayout>

QWidget* AddModulatorSheet(TForm1& form, const char* sheetName, const QString& caption)
{
    auto* sheet = Named(new QWidget, sheetName);
    form.PageControl1->addTab(sheet, caption);
    return sheet;
}

void FillModulatorSheet(QWidget* sheet, QWidget* page)
{
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}
