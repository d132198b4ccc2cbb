int probe_machine() { return 0; }
