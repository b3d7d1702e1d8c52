"""A recording JACK client through ctypes on the distribution's libjack.

It does what jack_rec does (records ports into memory and WAV files), and in
addition stamps every recorded block with jack_get_time() as the block reaches
this client. With jack_get_time() also read around each mouse press, the press
and the sound are on one clock: the audio server's own microsecond clock. The
stamp is taken once the callback holds Python's lock, so any delay in getting
it makes a measured latency longer, never shorter.
"""

import array
import ctypes
import ctypes.util
import struct
import wave

_lib = ctypes.CDLL(ctypes.util.find_library("jack") or "libjack.so.0")

_client_t = ctypes.c_void_p
_port_t = ctypes.c_void_p
_nframes_t = ctypes.c_uint32
_time_t = ctypes.c_uint64

_lib.jack_client_open.restype = _client_t
_lib.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
_lib.jack_client_close.argtypes = [_client_t]
_lib.jack_activate.argtypes = [_client_t]
_lib.jack_deactivate.argtypes = [_client_t]
_lib.jack_port_register.restype = _port_t
_lib.jack_port_register.argtypes = [_client_t, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong, ctypes.c_ulong]
_lib.jack_port_get_buffer.restype = ctypes.c_void_p
_lib.jack_port_get_buffer.argtypes = [_port_t, _nframes_t]
_lib.jack_port_name.restype = ctypes.c_char_p
_lib.jack_port_name.argtypes = [_port_t]
_lib.jack_connect.argtypes = [_client_t, ctypes.c_char_p, ctypes.c_char_p]
_lib.jack_disconnect.argtypes = [_client_t, ctypes.c_char_p, ctypes.c_char_p]
_lib.jack_last_frame_time.restype = _nframes_t
_lib.jack_last_frame_time.argtypes = [_client_t]
_lib.jack_frame_time.restype = _nframes_t
_lib.jack_frame_time.argtypes = [_client_t]
_lib.jack_frames_to_time.restype = _time_t
_lib.jack_frames_to_time.argtypes = [_client_t, _nframes_t]
_lib.jack_get_time.restype = _time_t
_lib.jack_get_time.argtypes = []
_lib.jack_get_sample_rate.restype = _nframes_t
_lib.jack_get_sample_rate.argtypes = [_client_t]
_lib.jack_get_buffer_size.restype = _nframes_t
_lib.jack_get_buffer_size.argtypes = [_client_t]
_lib.jack_get_ports.restype = ctypes.POINTER(ctypes.c_char_p)
_lib.jack_get_ports.argtypes = [_client_t, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong]
_lib.jack_free.argtypes = [ctypes.c_void_p]

_PROCESS = ctypes.CFUNCTYPE(ctypes.c_int, _nframes_t, ctypes.c_void_p)
_lib.jack_set_process_callback.argtypes = [_client_t, _PROCESS, ctypes.c_void_p]
_lib.jack_set_process_callback.restype = ctypes.c_int

_JACK_NO_START_SERVER = 0x01
_JACK_PORT_IS_INPUT = 0x1
_JACK_PORT_IS_OUTPUT = 0x2
_AUDIO_TYPE = b"32 bit float mono audio"


def now_us():
    """The audio server's clock, in microseconds."""
    return int(_lib.jack_get_time())


class Recorder:
    """Two input ports that record every cycle while the client is active."""

    def __init__(self, name="e2e_rec", channels=2):
        status = ctypes.c_int(0)
        self.client = _lib.jack_client_open(name.encode(), _JACK_NO_START_SERVER, ctypes.byref(status))
        if not self.client:
            raise RuntimeError("cannot open a JACK client (status 0x%x)" % status.value)
        self.rate = int(_lib.jack_get_sample_rate(self.client))
        self.period = int(_lib.jack_get_buffer_size(self.client))
        self.ports = [_lib.jack_port_register(self.client, ("in_%d" % (i + 1)).encode(), _AUDIO_TYPE,
                                              _JACK_PORT_IS_INPUT, 0) for i in range(channels)]
        self.port_names = [_lib.jack_port_name(p).decode() for p in self.ports]
        self.blocks = []  # (frame time of the cycle, [bytes per channel])
        self.arrivals = []  # jack_get_time() when each block reached this client
        self._process_cb = _PROCESS(self._process)
        _lib.jack_set_process_callback(self.client, self._process_cb, None)
        if _lib.jack_activate(self.client) != 0:
            raise RuntimeError("cannot activate the JACK client")

    # Runs on the JACK thread: copy the port buffers and tag them, nothing else.
    # The arrival time is read first: the block existed, complete, by then.
    def _process(self, nframes, _arg):
        arrived = _lib.jack_get_time()
        frame = _lib.jack_last_frame_time(self.client)
        data = [ctypes.string_at(_lib.jack_port_get_buffer(p, nframes), nframes * 4) for p in self.ports]
        self.arrivals.append(arrived)
        self.blocks.append((frame, data))
        return 0

    # There is deliberately no close(): jack_deactivate cancels the process
    # thread, and a thread cancelled while it waits for Python's GIL inside the
    # callback takes the GIL with it, hanging the run. The run stops the server
    # instead; the client's threads end with the process.

    def output_ports(self, pattern):
        ptr = _lib.jack_get_ports(self.client, pattern.encode(), None, _JACK_PORT_IS_OUTPUT)
        names = []
        if ptr:
            i = 0
            while ptr[i]:
                names.append(ptr[i].decode())
                i += 1
            _lib.jack_free(ptr)
        return names

    def connect(self, sources):
        self.disconnect_all()
        self._sources = list(sources)
        for src, dst in zip(self._sources, self.port_names):
            rc = _lib.jack_connect(self.client, src.encode(), dst.encode())
            if rc != 0:
                raise RuntimeError("jack_connect %s -> %s failed (%d)" % (src, dst, rc))

    def disconnect_all(self):
        for src, dst in zip(getattr(self, "_sources", []), self.port_names):
            _lib.jack_disconnect(self.client, src.encode(), dst.encode())
        self._sources = []

    def frames_to_us(self, frame):
        return int(_lib.jack_frames_to_time(self.client, frame & 0xFFFFFFFF))

    def mark(self):
        """Index of the next block to be recorded: a point to analyse from."""
        return len(self.blocks)

    def arrival_us(self, index):
        return int(self.arrivals[index])

    def take(self, start=0, end=None):
        """Blocks [start, end) as (frame time, [array('f') per channel])."""
        out = []
        for frame, data in self.blocks[start:end]:
            chans = []
            for raw in data:
                a = array.array("f")
                a.frombytes(raw)
                chans.append(a)
            out.append((frame, chans))
        return out


def block_peak(chans):
    return max((max(abs(v) for v in c) if len(c) else 0.0) for c in chans)


def write_wav(path, blocks, rate):
    """16-bit stereo WAV of the given blocks (clipped), for people to listen to."""
    with wave.open(path, "wb") as w:
        w.setnchannels(len(blocks[0][1]) if blocks else 2)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for _frame, chans in blocks:
            for i in range(len(chans[0])):
                for c in chans:
                    v = max(-1.0, min(1.0, c[i]))
                    frames += struct.pack("<h", int(v * 32767))
        w.writeframes(bytes(frames))
