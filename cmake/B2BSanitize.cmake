# B2B_SANITIZE: every target built with AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer, in a build folder of its own (scripts/sanitize.sh uses build-asan/).
# Undefined behaviour stops the program at the first finding so that a test fails on it instead
# of printing a line nobody reads.
option(B2B_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(B2B_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# B2B_FUZZ: the libFuzzer targets under fuzz/ (needs clang; scripts/fuzz.sh configures build-fuzz/
# with it). Off in the normal build and in CI.
option(B2B_FUZZ "Build the libFuzzer targets (clang only)" OFF)
