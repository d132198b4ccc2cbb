// The wasm module (velca.js, velca.wasm) as the page's script uses it: made
// once with the page's hooks, its functions called with text as UTF-8 C
// strings, and what it knows that the page must not write again (the event
// kinds, the pattern kinds, the version) read from it by name.
// In the module's file system a name is its UTF-8 bytes, one character a byte.

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder("utf-8");

export const bytesToByteString = (bytes) => {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return text;
};
export const byteStringToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
export const fileName = (name) => bytesToByteString(utf8.encode(name));
export const nameOfFile = (file) => fromUtf8.decode(byteStringToBytes(file));

// A read-only table of names that throws for a name it does not have, so a
// kind renamed on one side fails loudly instead of sending undefined.
function strictTable(entries) {
  const table = Object.freeze(Object.fromEntries(entries));
  return new Proxy(table, {
    get(target, key) {
      if (typeof key === "string" && !(key in target)) throw new Error(`the module has no '${key}'`);
      return target[key];
    },
  });
}
const lines = (text) => text.split("\n").filter((line) => line !== "");

// The module made with `hooks` (the page's drawing, input queue, bell…).
export async function loadModule(hooks) {
  const { default: createVelca } = await import("../velca.js");
  return new VelcaModule(await createVelca(hooks));
}

// The arguments as the module takes them, and how to free what was made for them.
function marshal(module, args) {
  const made = [];
  const cString = (value) => {
    const bytes = utf8.encode(value);
    const pointer = module._malloc(bytes.length + 1);
    made.push(pointer);
    module.HEAPU8.set(bytes, pointer);
    module.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  };
  const value = (argument) => {
    if (typeof argument === "string") return cString(argument);
    if (Array.isArray(argument)) {
      const array = module._malloc(4 * Math.max(1, argument.length));
      made.push(array);
      argument.forEach((item, i) => (module.HEAP32[(array >> 2) + i] = cString(item)));
      return array;
    }
    return argument;
  };
  return { values: args.map(value), free: () => made.forEach((pointer) => module._free(pointer)) };
}

export class VelcaModule {
  constructor(module) {
    this.module = module;
    this.FS = module.FS;
    const text = (name) => module.UTF8ToString(module[`_velca_page_${name}`]());
    this.event = strictTable(lines(text("event_names")).map((name, value) => [name, value]));
    this.patternKinds = Object.freeze(lines(text("pattern_kinds")));
    this.version = text("version");
  }

  has(name) {
    return typeof this.module[`_velca_page_${name}`] === "function";
  }

  // Calls velca_page_NAME; strings become C strings (freed after the call),
  // arrays of strings C arrays of them; numbers pass as they are.
  call(name, ...args) {
    const { values, free } = marshal(this.module, args);
    try {
      return this.module[`_velca_page_${name}`](...values);
    } finally {
      free();
    }
  }

  // The same through ccall for a function that sleeps (Asyncify): a promise.
  async callAsync(name, ...args) {
    const { values, free } = marshal(this.module, args);
    try {
      return await this.module.ccall(`velca_page_${name}`, "number", values.map(() => "number"), values, { async: true });
    } finally {
      free();
    }
  }

  message() {
    return this.module.UTF8ToString(this.module._velca_page_message());
  }

  text(pointer) {
    return this.module.UTF8ToString(pointer);
  }

  // The machine's bytes, to keep in the browser.
  saveMachine() {
    const module = this.module;
    const size = module._malloc(4);
    try {
      const bytes = module._velca_page_save(size);
      return module.HEAPU8.slice(bytes, bytes + module.HEAP32[size >> 2]);
    } finally {
      module._free(size);
    }
  }

  // A kept machine; 0, or the failure's status with its message.
  loadMachine(bytes) {
    const module = this.module;
    const pointer = module._malloc(Math.max(1, bytes.length));
    try {
      module.HEAPU8.set(bytes, pointer);
      return module._velca_page_load(pointer, bytes.length);
    } finally {
      module._free(pointer);
    }
  }
}
