// A program that does nothing: the cost of starting a process and loading its libraries.
int main() {}
