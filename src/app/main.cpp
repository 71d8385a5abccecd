#include <cstdio>

int main() {
    std::puts("haulage");
    return 0;
}
