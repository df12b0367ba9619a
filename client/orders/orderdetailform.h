#pragma once

#include "screencontents.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Açıklama-Not Ekle": the dealer's note on the focused line of an open order (GetSiparisDt),
// written to the line's ACIKLAMA. One instance, created at start-up and shown modally by the
// my-orders screen over itself.
class TOrderDetailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOrderDetailForm(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TOrderDetailForm() override;

    // Shows the dialog modally, centred on the owner's window.
    int execOver(QWidget* owner);

    // "Kaydet": asks, writes the note, reads the lines again. When the ERP refuses the note (the
    // order is being processed, the note is too long) the dealer is told so and the dialog stays
    // open with the note as typed, so nothing written is lost.
    void save();
    // The note as typed, lines separated by CR LF.
    QString noteText() const;

    QPlainTextEdit* noteEditor() const { return m_note; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
    void FormShow();
    void writeNote();

    QPlainTextEdit* m_note = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TOrderDetailForm* OrderDetailForm;
