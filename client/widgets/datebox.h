#pragma once

#include <QDateEdit>

// The date editor of every screen. A date reads as the dealer writes it, "03.01.2026", and the
// calendar that drops down is Turkish, whatever the computer's regional settings are: Qt's own
// editor takes both from the system, which shows "1/3/2026" and English month names on a PC set
// to English (and on Windows a short date of the user's own making).
class DateBox : public QDateEdit
{
    Q_OBJECT

public:
    static constexpr const char* Format = "dd.MM.yyyy";

    explicit DateBox(QWidget* parent = nullptr);
};
