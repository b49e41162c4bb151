"""A chat server of one scripted channel on the loopback, for the chat client's captures.

    ircd.py SCRIPT PORT READYFILE

SCRIPT is a text file: "topic TEXT", "names NICK...", "say NICK TEXT" and
"action NICK TEXT" lines, in order; the first line is "channel #NAME".
The client is put in that channel and gets its topic, its members and its
messages, one after another, and nothing else happens. READYFILE is written
once the server listens. The server serves one client and stops when it leaves.
"""
import socket
import sys
import time

script_path, port, ready = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(script_path, encoding="utf-8") as f:
    lines = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#!")]
channel = lines[0].split(" ", 1)[1]
topic, names, messages = "", [], []
for line in lines[1:]:
    verb, _, rest = line.partition(" ")
    if verb == "topic":
        topic = rest
    elif verb == "names":
        names = rest.split()
    elif verb in ("say", "action"):
        nick, _, text = rest.partition(" ")
        messages.append((verb, nick, text))

server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", port))
server.listen(1)
open(ready, "w").close()
conn, _ = server.accept()
me = "guest"


def send(text):
    conn.sendall((text + "\r\n").encode("utf-8"))


def join():
    # The client is put in the channel: no address or join to type.
    send(f":{me}!{me}@localhost JOIN {channel}")
    if topic:
        send(f":local 332 {me} {channel} :{topic}")
    send(f":local 353 {me} = {channel} :{' '.join(names + [me])}")
    send(f":local 366 {me} {channel} :End of names")
    time.sleep(0.3)
    for verb, nick, text in messages:
        if verb == "action":
            text = f"\x01ACTION {text}\x01"
        send(f":{nick.lstrip('@+')}!{nick.lstrip('@+')}@localhost PRIVMSG {channel} :{text}")
        time.sleep(0.02)


buffer = b""
while True:
    data = conn.recv(4096)
    if not data:
        break
    buffer += data
    while b"\r\n" in buffer or b"\n" in buffer:
        raw, _, buffer = buffer.replace(b"\r\n", b"\n").partition(b"\n")
        words = raw.decode("utf-8", "replace").split(" ")
        command = words[0].upper()
        if command == "NICK":
            me = words[1]
        elif command == "USER":
            send(f":local 001 {me} :Welcome to the local chat server")
            send(f":local 004 {me} local 1.0 o o")
            send(f":local 422 {me} :No message of the day")
            join()
        elif command == "PING":
            send(f":local PONG local :{words[1] if len(words) > 1 else ''}")
        elif command == "QUIT":
            conn.close()
            sys.exit(0)
