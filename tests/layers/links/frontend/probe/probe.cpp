int probe_front_end() { return 0; }
