// A sample of the host maker's shared programs for the staged shared folder: it only carries a
// version record.
int main() { return 0; }
