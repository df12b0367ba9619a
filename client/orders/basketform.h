#pragma once

#include "screencontents.h"

#include <QWidget>
#include <optional>

class DataGrid;
class QButtonGroup;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

// The basket screen, embedded in the main window's client panel (borderless): the dealer's basket
// lines with quantity and approval edited in place and the total in the footer, the line menu,
// the delivery type, the note, and "Sipariş Gönder", which sends the approved lines as one order.
// Every use of the main window's basket command shows a fresh instance.
class TBasketForm : public QWidget
{
    Q_OBJECT
public:
    explicit TBasketForm(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TBasketForm() override;

    // Commands.
    void recalculate();
    void approveLine();
    void unapproveLine();
    void removeLine();
    void showProductHistory();
    void sendOrder();

    // The value (GRUP.ID) of the selected "Teslimat Şekli" choice; none when there is no choice.
    std::optional<int> selectedDeliveryType() const;
    // The note as typed, lines separated by CR LF.
    QString noteText() const;

    DataGrid* grid() const { return m_grid; }
    QMenu* lineMenu() const { return m_menu; }
    QButtonGroup* deliveryTypes() const { return m_deliveryTypes; }
    QGroupBox* deliveryTypeBox() const { return m_deliveryBox; }
    QPlainTextEdit* noteEditor() const { return m_note; }
    QToolButton* sendButton() const { return m_sendButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
    void FormShow();
    void fillDeliveryTypes();
    void setApproval(int value);
    void commitPendingEdit();
    void refreshBasketCaption();

    QGroupBox* m_basketBox = nullptr;
    DataGrid* m_grid = nullptr;
    QMenu* m_menu = nullptr;
    QToolButton* m_sendButton = nullptr;
    QGroupBox* m_deliveryBox = nullptr;
    QVBoxLayout* m_deliveryLayout = nullptr;
    QButtonGroup* m_deliveryTypes = nullptr;
    QPlainTextEdit* m_note = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TBasketForm* BasketForm;
