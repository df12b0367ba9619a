#include "searchform.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSearchForm* SearchForm = nullptr;

TSearchForm::TSearchForm(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("Ürün Arama"), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(18);
    title->setFont(font);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    m_basketButton = new QPushButton(QStringLiteral("Sepetim"), this);
    m_basketButton->setObjectName(QStringLiteral("SepetimButton"));
    layout->addWidget(m_basketButton, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}

void TSearchForm::setBasketCaption(const QString& caption)
{
    m_basketButton->setText(caption);
}

QString TSearchForm::basketCaption() const
{
    return m_basketButton->text();
}

void TSearchForm::startRotationStep()
{
    m_rotationRunning = true;
}
