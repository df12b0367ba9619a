#pragma once

#include <QString>
#include <stdexcept>

// A grid set up in a way it cannot work (a detail level that would contain itself).
class GridError : public std::runtime_error
{
public:
    explicit GridError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
