/*
 * Assembles the filter strip from four child widgets and passes their clicks and toggles on as the
 * panel's own signals, so what clearing, switching or customizing does is left to the receiver.
 * The filter text and the state of the box come in from outside through setFilterText and
 * setFilterActive. Captions are read from GridTexts during construction and again whenever
 * textsChanged arrives.
 */
#include "gridfilterpanel.h"

#include "gridtexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

GridFilterPanel::GridFilterPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_clear = new QToolButton(this);
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_active = new QCheckBox(this);
    m_active->setChecked(true);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_customize = new QPushButton(this);
    m_customize->setFlat(true);
    layout->addWidget(m_clear);
    layout->addWidget(m_active);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_customize);
    connect(m_clear, &QToolButton::clicked, this, &GridFilterPanel::clearRequested);
    connect(m_active, &QCheckBox::toggled, this, &GridFilterPanel::activeToggled);
    connect(m_customize, &QPushButton::clicked, this, &GridFilterPanel::customizeRequested);
    connect(GridTexts::notifier(), &GridTexts::textsChanged, this, &GridFilterPanel::retranslate);
    retranslate();
}

void GridFilterPanel::retranslate()
{
    m_clear->setToolTip(GridTexts::text(GridText::ClearFilter));
    m_customize->setText(GridTexts::text(GridText::CustomizeFilter));
    m_active->setToolTip(GridTexts::text(GridText::FilterCaption));
}

void GridFilterPanel::setFilterText(const QString& text)
{
    m_text->setText(text);
    m_text->setToolTip(text);
}

QString GridFilterPanel::filterText() const
{
    return m_text->text();
}

void GridFilterPanel::setFilterActive(bool active)
{
    // Without the blocker, setChecked would emit toggled and with it activeToggled, so a state set
    // by code would reach the receiver as if the user had clicked the box.
    const QSignalBlocker blocker(m_active);
    m_active->setChecked(active);
    m_text->setEnabled(active);
}
