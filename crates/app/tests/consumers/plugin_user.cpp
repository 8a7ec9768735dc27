// Loads the consumer's shared object by linking it, and calls it.
extern "C" int consumer_plugin_initial_size(const char* name);

int main() { return consumer_plugin_initial_size("ßen") == 2 ? 0 : 1; }
