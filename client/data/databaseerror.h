#pragma once

#include <QString>
#include <stdexcept>

// An error of the database provider (connection refused, time-out, SQL error), carrying the
// driver's own text. The data layer never catches one; it reaches the caller.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
