// The program's entry. The start-up sequence itself is RunnerMain's.
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return 0;
}
