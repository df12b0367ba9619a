#pragma once

#include <QWidget>
#include <functional>

// When a working screen builds its controls: at once, or just before it first shows. The
// instances made at start-up only fill the screen references; the dealer sees fresh ones that
// the commands create, so building theirs early would only keep the login window waiting.
enum class ScreenContents
{
    Now,
    OnFirstShow
};

// Runs build at once, or when the screen is first polished: just before it first shows, and
// before anything measures it.
void buildScreenContents(QWidget* screen, ScreenContents when, std::function<void()> build);
