#include <cstdio>
int main() { std::puts("stopline: not built yet"); return 0; }
