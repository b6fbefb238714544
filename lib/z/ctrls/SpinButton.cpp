/*
 * Stacks two arrow buttons without gaps and passes their clicks on as the widget's own signals.
 */
#include "z/ctrls/SpinButton.h"

#include "z/ctrls/Named.h"

#include <QToolButton>
#include <QVBoxLayout>

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent)
{
    m_up = Named(new QToolButton(this), "UpButton");
    m_up->setArrowType(Qt::UpArrow);
    m_down = Named(new QToolButton(this), "DownButton");
    m_down->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    // Connected signal to signal, so one click gives one UpClick and no state is kept here.
    connect(m_up, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(m_down, &QToolButton::clicked, this, &TSpinButton::DownClick);
}
