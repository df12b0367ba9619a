// The translation unit that builds a precompiled header shared by the libraries, programs and
// tests of one level (cmake/B2BBuildSpeed.cmake).
