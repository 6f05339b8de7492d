// Linked into every executable of a NUMIKO_SANITIZE build: the sanitizers'
// options, so that tests, the program and the programs tests start behave
// the same without any environment (variables set by hand still win).
extern "C" {

const char* __asan_default_options() {
  // SpiderMonkey and Mesa install their own SIGSEGV handlers (the JIT and the
  // shader compiler use faults on purpose); the sanitizer must let them.
  return "allow_user_segv_handler=1:detect_leaks=1";
}

const char* __lsan_default_options() { return "suppressions=" NUMIKO_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// A data race fails the test that shows it, right where it happens.
const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

// SDL loads the OpenGL/EGL drivers with dlopen and unloads them when it
// quits; what those drivers keep until exit is then reported from an
// "unknown module", which no suppression can name. In these builds libraries
// stay loaded, so every leak report names its library.
int dlclose(void*) { return 0; }
}
