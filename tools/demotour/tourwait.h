#pragma once

#include <functional>

// Waiting inside the tour while the client's event loop runs: its timers fire, its windows paint
// and its modal dialogs run their own loops.
namespace TourWait {

// Lets the client run for the given time (painting, pictures, the first timer ticks).
void pause(int milliseconds);

// Lets the client run until the condition holds; false when it did not hold within the time.
bool until(const std::function<bool()>& condition, int timeoutMilliseconds);

} // namespace TourWait
