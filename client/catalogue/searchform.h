#pragma once

#include <QWidget>

class QPushButton;

// Embedded in the main window's client panel (borderless). Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TSearchForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchForm(QWidget* parent = nullptr);

    // The copy of the main window's basket caption on this screen's "Sepetim" button.
    void setBasketCaption(const QString& caption);
    QString basketCaption() const;

    // The picture rotation step of the screen; the main window starts it when it embeds the
    // screen and it is not running yet.
    void startRotationStep();
    bool isRotationRunning() const { return m_rotationRunning; }

private:
    QPushButton* m_basketButton = nullptr;
    bool m_rotationRunning = false;
};

// Registry reference: the newest instance of the screen.
extern TSearchForm* SearchForm;
