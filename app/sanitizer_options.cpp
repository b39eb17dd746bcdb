// What the sanitized builds start with (ASAN_OPTIONS adds to it and overrides it).
//
// AddressSanitizer hooks __tls_get_addr to follow threads' dynamically allocated TLS blocks (the
// GL driver, loaded at run time, keeps its thread state in one). For a block that starts 16 bytes
// into a page, the hook takes the 16 bytes in front of it for a header of an old glibc and reads
// the block's place and size from it; on this glibc they are the heap's own bookkeeping, and the
// leak check at exit then scans from a wild address and dies ("Tracer caught signal 11"). Where
// the driver's block lands depends on everything allocated before it, so one program in a hundred
// or so died that way, a different one on a different machine. The blocks are ordinary heap
// allocations reached from the thread's own pointers, so the leak check loses nothing without
// the hook.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
