#include "datebox.h"

#include <QCalendarWidget>

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    setDisplayFormat(QString::fromLatin1(Format));
    setCalendarPopup(true);
    // The calendar takes its locale when it is made, not from its editor later.
    calendarWidget()->setLocale(locale());
}
