int probe_program() { return 0; }
