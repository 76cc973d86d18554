// The C++ entry point of zorvel-expand for CMake's build; cargo's calls the same function from
// Rust.
extern "C" int zorvel_expand_main(int argc, char** argv);

int main(int argc, char** argv) { return zorvel_expand_main(argc, argv); }
