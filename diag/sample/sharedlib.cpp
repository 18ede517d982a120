// A sample of the host maker's shared libraries for the staged shared folder: it only carries a
// version record.
extern "C" int vorn_sample_shared() { return 1; }
