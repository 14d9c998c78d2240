// sanitizer_suppressions.cpp — leak reports the test program must not fail on.
//
// Under a display, SDL's video and audio start D-Bus, whose library keeps one
// connection buffer for the life of the process; it is not the game's memory.
// Weak, so another suite may bring its own list instead.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
