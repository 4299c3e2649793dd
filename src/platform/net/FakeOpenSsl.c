/* A library that stands where OpenSSL should be but exports none of its
   functions, for the loader's failure report. */
__declspec(dllexport) int NotOpenSsl(void) { return 0; }
