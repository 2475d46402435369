// vorn: the saver on Linux/X11. The X11 host comes with its own work; for now the
// program starts and ends cleanly with exit code 0, as every saver mode must.
int main() { return 0; }
