// Leak-checker suppressions for test programs that draw text: fontconfig
// and Pango keep process-lifetime caches that the leak checker reports.
// Link the `wingdi_lsan` object library into such a test program.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libharfbuzz.so\n";
}
