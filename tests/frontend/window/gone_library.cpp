// The library that the needy window module needs (needy_window_module.cpp).
extern "C" int velca_gone_library_answer() { return 42; }
