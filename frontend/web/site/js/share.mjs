// A pattern in a link: its 256 bytes (base64url) and its name in the URL's
// fragment, which never reaches a server, so the page opens with it.
const kPatternBytes = 256;

export function shareLink(name, bytes) {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  const base64url = btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  const fragment = new URLSearchParams({ pattern: base64url, name });
  return `${location.origin}${location.pathname}#${fragment}`;
}

// The pattern a fragment carries ({ name, bytes }), null when it carries
// none, or { problem } when it carries one that cannot be read.
export function sharedPattern(hash) {
  const fields = new URLSearchParams(hash.replace(/^#/, ""));
  const encoded = fields.get("pattern");
  if (encoded === null) return null;
  let bytes;
  try {
    if (!/^[A-Za-z0-9_-]*$/.test(encoded)) throw new Error();
    bytes = Uint8Array.from(atob(encoded.replace(/-/g, "+").replace(/_/g, "/")), (c) => c.charCodeAt(0));
  } catch {
    return { problem: "its pattern is not base64url" };
  }
  if (bytes.length !== kPatternBytes) return { problem: `its pattern has ${bytes.length} bytes, not ${kPatternBytes}` };
  return { name: fields.get("name") || "shared", bytes };
}
