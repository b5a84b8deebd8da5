# Call tones: sine patterns written as 16-bit mono WAV at 44.1 kHz.
import math, struct, sys, wave
RATE = 44100
def tone(parts):
    out = []
    for freqs, secs, vol in parts:
        n = int(RATE * secs)
        for i in range(n):
            t = i / RATE
            env = min(1.0, i / 441.0, (n - i) / 441.0)  # 10 ms fades
            v = sum(math.sin(2 * math.pi * f * t) for f in freqs) / max(1, len(freqs)) if freqs else 0.0
            out.append(int(v * vol * env * 32767))
    return out
def write(name, samples):
    w = wave.open(name + '.wav', 'wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(RATE)
    w.writeframes(b''.join(struct.pack('<h', s) for s in samples)); w.close()
write('video_chat_tip_sender', tone([([440], 1.0, 0.4), ([], 2.0, 0)]))
write('video_chat_tip_receiver', tone([([523, 659], 0.4, 0.4), ([], 0.2, 0), ([523, 659], 0.4, 0.4), ([], 1.5, 0)]))
write('video_chat_tip_onTimer', tone([([620], 0.25, 0.4), ([], 0.15, 0)] * 3))
write('video_chat_tip_OnCall', tone([([880], 0.15, 0.35), ([], 0.1, 0), ([1175], 0.2, 0.35)]))
write('video_chat_tip_HangUp', tone([([480, 620], 0.3, 0.4), ([], 0.2, 0)] * 3))
write('video_connect_chat_tip_sender', tone([([660], 0.12, 0.35), ([990], 0.18, 0.35)]))
write('video_chat_push', tone([([784, 988], 0.5, 0.4), ([], 0.3, 0), ([784, 988], 0.5, 0.4), ([], 0.7, 0)]))
