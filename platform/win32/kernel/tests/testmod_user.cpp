// A plug-in without an attach step of its own, linked to a library that has one:
// loading it must not run the library's step.
extern "C" int KernelTestBaseAnswer();
extern "C" int KernelTestUserAnswer() { return KernelTestBaseAnswer() + 1; }
