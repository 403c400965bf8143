"""The factory sounds: one row per design, values normalised 0..1 as the document holds them.

Helpers turn musical units into parameter values (semitones, waveforms, modes, voice counts).
Matrix rows are (source, target, modIntensity[, amount source]); 0.5 is no modulation."""

import math

OFF, SAW, PULSE, TRI, SINE = 0.0, 0.25, 0.5, 0.75, 1.0
LP4, LP3, LP2, LP1, HP2, HP3, BP4, NOTCH, ALLPASS = (m / 8 for m in range(9))
LFO_SINE, LFO_TRI, LFO_SAW, LFO_SQUARE, LFO_RANDOM, LFO_SH = (w / 5 for w in range(6))
# Matrix sources and targets by index.
S_AMP, S_ADSR1, S_MODENV, S_LFO1, S_LFO2, S_BREATH, S_WHEEL = 0, 1, 2, 3, 4, 5, 6
S_PRESSURE, S_VELOCITY, S_RANDOM, S_ONE, S_ADSR2, S_KEY = 8, 10, 12, 13, 20, 21
T_OSC1PW, T_OSC1TUNE, T_OSC2PW, T_OSC2TUNE, T_OSC2DETUNE, T_NOISE = 3, 2, 8, 7, 9, 14
T_CUT1, T_RES1, T_CUT2, T_LINK, T_LFO1RATE, T_VOLUME, T_PAN, T_FM = 15, 16, 18, 21, 22, 24, 26, 29
T_OSC1DETUNE = 4


def semis(n):
    return 0.5 + n / 48.0


def fine(cents):
    return 0.5 + cents / 200.0


def voices(n):
    return (n - 1) / 11.0


def unison(n):
    return (n - 1) / 6.0


def bipolar(x):
    return 0.5 + x / 2.0


def amount(x):
    """Matrix intensity for a signed depth -1..1 (depth is the square of the distance)."""
    return 0.5 + (abs(x) ** 0.5) * (0.5 if x >= 0 else -0.5)


def arp_mode(n):
    return n / 6.0


def seq_steps(n):
    return (n - 1) / 15.0


def amp(a, d, s, r):
    return {"ampAttack": a, "ampDecay": d, "ampSustain": s, "ampRelease": r}


# Cutoffs and filter-envelope depths in the designs are places on a 20 Hz to 20 kHz logarithmic
# scale (0..1, ten octaves). The engine's cutoff parameter spans more: its value x puts the cutoff
# at 55 Hz * 2^((187.2 x - 69) / 12), and an envelope amount e (2x - 1) moves it by 180 e semitones.
SCALE_OCTAVES = math.log2(1000.0)


def cutoff_value(place):
    semitones = 69.0 + 12.0 * math.log2(20.0 / 55.0) + 12.0 * SCALE_OCTAVES * place
    return min(1.0, max(0.0, semitones / 187.2))


def envelope_value(depth):
    return bipolar(12.0 * SCALE_OCTAVES * depth / 180.0)


def fenv(a, d, s, r, depth):
    return {"adsr1Attack": a, "adsr1Decay": d, "adsr1Sustain": s, "adsr1Release": r,
            "filter1Envelope": envelope_value(depth), "filter2Envelope": envelope_value(depth)}


# Both filters alike; "filterLink" stays at its centre, since any offset there moves both
# cutoffs by up to 180 semitones.
def filt(cutoff, resonance=0.0, mode=LP4, key=0.0, drive=0.0):
    return {"filter1Cutoff": cutoff_value(cutoff), "filter1Resonance": resonance, "filter1Mode": mode,
            "filter1KeyFollow": bipolar(key), "filterDrive": drive,
            "filter2Cutoff": cutoff_value(cutoff), "filter2Resonance": resonance, "filter2Mode": mode,
            "filter2KeyFollow": bipolar(key)}


def osc1(wave, level=0.5, tune=0, cents=0, uni=1, detune=0.3, pw=0.5):
    return {"osc1Waveform": wave, "osc1Volume": level, "osc1Tune": semis(tune), "osc1FineTune": fine(cents),
            "osc1NumberOfVoices": unison(uni), "osc1Detune": detune, "osc1Pw": pw}


def osc2(wave, level=0.5, tune=0, cents=0, uni=1, detune=0.3, pw=0.5):
    return {"osc2Waveform": wave, "osc2Volume": level, "osc2Tune": semis(tune), "osc2FineTune": fine(cents),
            "osc2NumberOfVoices": unison(uni), "osc2Detune": detune, "osc2Pw": pw}


def sub(wave, level=0.5, tune=-12):
    return {"subOscWaveform": wave, "subOscVolume": level, "subOscTune": semis(tune)}


def lfo1(wave, rate, sync=False):
    return {"lfo1Waveform": wave, "lfo1Rate": rate, "lfo1Sync": 1.0 if sync else 0.0}


def lfo2(wave, rate, sync=False):
    return {"lfo2Waveform": wave, "lfo2Rate": rate, "lfo2Sync": 1.0 if sync else 0.0}


def chorus(mix=0.5, one=True, two=False):
    return {"chorusOne": 1.0 if one else 0.0, "chorusTwo": 1.0 if two else 0.0, "chorusDryWet": mix}


def reverb(mix=0.35, size=0.8, predelay=0.0, low=1.0, high=0.0):
    return {"reverbOn": 1.0, "reverbDryWet": mix, "reverbSize": size, "reverbDelay": predelay,
            "reverbLow": low, "reverbHigh": high}


def delay(time=0.5, feedback=0.35, mix=0.3, sync=True, low=0.7, high=0.1):
    return {"delayOn": 1.0, "delayTime": time, "delayFeedback": feedback, "delayDryWet": mix,
            "delaySync": 1.0 if sync else 0.0, "delayLowCut": low, "delayHighCut": high}


def mono(glide=0.3):
    return {"numberOfVoices": 0.0, "portamentoMode": 0.5, "portamentoIntensity": glide}


def poly(n):
    return {"numberOfVoices": voices(n)}


def arp(mode, octaves=1, rate=1 / 3):
    return {"arpOn": 1.0, "arpMode": arp_mode(mode), "arpRange": (octaves - 1) / 2.0, "arpSeqTempoSync": 1.0,
            "arpSeqTempo": rate}


def seq(steps=16, rate=1 / 3, shuffle=0.0):
    return {"seqOn": 1.0, "seqSteps": seq_steps(steps), "arpSeqTempoSync": 1.0, "arpSeqTempo": rate,
            "arpSeqShuffle": shuffle}


def merge(*parts, **extra):
    out = {}
    for part in parts:
        out.update(part)
    out.update(extra)
    return out


def curve(*points):
    """Free-envelope points (x, y) from start to end, handles a tenth to each side."""
    out = []
    for i, (x, y) in enumerate(points):
        left = (max(0.0, x - 0.08), y)
        right = (min(1.0, x + 0.08), y)
        out.append((1 if i == 0 else 0, 1 if i == len(points) - 1 else 0, (x, y), left, right))
    return out


def pattern(offsets, velocities=None, slides=(), rests=(), length=0.7):
    velocities = velocities or [0.75] * 16
    return [(offsets[i % len(offsets)], 1 if i in rests else 0, 1 if i in slides else 0,
             velocities[i % len(velocities)], length) for i in range(16)]


def just_intonation():
    ratios = [1, 16 / 15, 9 / 8, 6 / 5, 5 / 4, 4 / 3, 45 / 32, 3 / 2, 8 / 5, 5 / 3, 9 / 5, 15 / 8]
    return [12 * (n // 12) + 12 * math.log2(ratios[n % 12]) for n in range(128)]


def quarter_tone_shift():
    return [n + (0.5 if n % 12 in (4, 11) else 0.0) for n in range(128)]


# Output level per sound in dB, from the bank-levels tool (tools/bank-levels), measured once the
# sound has settled after loading: each sound's loudest peak, for note 60 or the chord 48, 55,
# 60, 64 at velocity 0.9, is brought near -4.5 dBFS. Where a design's chorus, delay or reverb moves that peak, the level is set so the
# sound stays within -6.5 to -3.5 dBFS with its effects and within -7.5 to -2.5 dry. +12 dB
# ("volume" at its top) is the most the parameter gives.
LEVEL_DB = {
    "Amber Drift": 2.5,
    "Morning Pulse": 6.9,
    "Night Bus": 5.3,
    "Paper Lantern": 1.0,
    "Old Brass Pad": -2.5,
    "Old Glass Keys": -0.3,
    "Old Saw Bass": 5.9,
    "Old Sweep Lead": 2.6,
    "Velvet Sub": 7.2,
    "Bounce Arp": 6.1,
    "Glide Seq": 2.2,
    "Minor Walk": 4.2,
    "Octave Pump": 9.7,
    "Played Order": 5.2,
    "Shuffle Seq": 3.9,
    "Up Arp": 2.7,
    "Acid Line": -3.4,
    "Detuned Reese": 7.6,
    "Fm Growl": 12.0,
    "Pulse Thump": -4.0,
    "Round Sub": 4.4,
    "Rubber Saw": 1.8,
    "Soft Finger": -1.2,
    "Wobble Low": 4.2,
    "Breath Brass": 12.0,
    "Pizzicato": -2.7,
    "Section Strings": 0.0,
    "Slow Horns": -5.8,
    "Solo Cello": 5.4,
    "Stab Brass": -4.6,
    "Laser Zap": -4.0,
    "Metal Ring": -6.3,
    "Ocean Noise": 6.3,
    "Quarter Tone Drift": -4.3,
    "Riser": -3.2,
    "Sample Hold Chatter": -2.7,
    "Bell Tines": -3.4,
    "Clav Bite": -7.2,
    "Just Organ": -2.3,
    "Organ Drawbar": -6.5,
    "Soft Electric": 2.0,
    "Toy Piano": -4.7,
    "Velvet Keys": -2.2,
    "Bright Solo": 3.0,
    "Cutoff On Knob": 3.2,
    "Pressure Lead": 5.7,
    "Ring Bell Lead": 0.7,
    "Square Hero": 4.5,
    "Sync Scream": 8.6,
    "Thin Reed": 6.9,
    "Whistle Sine": 2.0,
    "Breathing Strings": -2.6,
    "Dark Matter": 8.4,
    "Drawn Swell": -1.9,
    "Glass Choir": -2.0,
    "Hollow Wind": -2.7,
    "Shimmer Field": -7.2,
    "Step Pad": -1.3,
    "Warm Blanket": -1.6,
    "Harp Glimmer": -5.2,
    "Kalimba Drop": 0.3,
    "Muted Guitar": -5.2,
    "Plucked Noise": -1.6,
    "Quick Pluck": -2.3,
    "Random Pluck": 1.2,
    "Chrome Lead": 4.9,
    "Cold Steps": 9.4,
    "Iron Choir": 9.0,
    "Tape Hiss Keys": -0.3,
    # The init sound keeps "volume" at its default (chord peak -6 dBFS): a fresh instance starts
    # with every level control where a user expects it.
    "default": 0.0,
}


def level(name):
    return {"volume": min(1.0, 0.5 * 10.0 ** (LEVEL_DB[name] / 40.0))}


MAKER = "Quib"


def design(name, category, params, bank=MAKER, author="Quib Sound Team", **extra):
    row = {"name": name, "bank": bank, "category": category, "params": merge(params, level(name)), "author": author}
    row.update(extra)
    return row


DEFAULT_DESIGN = {
    "name": "default", "bank": MAKER, "category": None, "path": "default.brenor", "author": "Quib Sound Team",
    "tags": "init", "description": "Two saws an octave apart through an open low-pass: a plain start.",
    "params": merge(poly(6), osc1(SAW, 0.55), osc2(SAW, 0.4, tune=12, cents=4), sub(OFF, 0.0),
                    filt(0.72, 0.15, key=0.3), fenv(0.0, 0.35, 0.4, 0.2, 0.2), amp(0.0, 0.3, 0.85, 0.25),
                    level("default")),
}

B, L, P, K, PL, BS, FX, AS = "Bass", "Lead", "Pad", "Keys", "Pluck", "Brass and Strings", "Effects", "Arp and Sequence"

DESIGNS = [
    # Bass
    design("Round Sub", B, merge(mono(0.15), osc1(SINE, 0.6), sub(SINE, 0.5), filt(0.55), amp(0.0, 0.3, 1.0, 0.1)),
           tags="bass sub", description="Sine and sub sine, for deep low end."),
    design("Rubber Saw", B, merge(mono(0.25), osc1(SAW, 0.6), osc2(SAW, 0.45, cents=-7), sub(PULSE, 0.4),
                                  filt(0.42, 0.45), fenv(0.0, 0.3, 0.1, 0.1, 0.55), amp(0.0, 0.35, 0.9, 0.1)),
           tags="bass mono", description="Squelchy envelope on a resonant four-pole filter."),
    design("Pulse Thump", B, merge(poly(4), osc1(PULSE, 0.55, pw=0.3), sub(SAW, 0.45), filt(0.38, 0.2),
                                   fenv(0.0, 0.22, 0.0, 0.1, 0.5), amp(0.0, 0.3, 0.7, 0.1)),
           tags="bass punchy"),
    design("Fm Growl", B, merge(mono(0.1), osc1(SINE, 0.55), osc2(SINE, 0.45, tune=-12), filt(0.6, 0.1),
                                amp(0.0, 0.25, 0.8, 0.12), {"osc1Fm": 0.45}),
           matrix=[(S_ADSR1, T_FM, amount(0.5))], tags="bass fm", description="Envelope-driven FM bite."),
    design("Acid Line", B, merge(mono(0.4), osc1(SAW, 0.6), filt(0.35, 0.75, mode=LP3), fenv(0.0, 0.25, 0.0, 0.1, 0.6),
                                 amp(0.0, 0.2, 0.8, 0.05), seq(16, 1 / 3),
                                 delay(0.4, 0.25, 0.2)),
           sequencer=pattern([0, 0, 12, 0, 3, 0, 10, 12, 0, 7, 0, 12, 5, 0, 3, 15], slides=(2, 7, 11, 15),
                             velocities=[0.9, 0.6, 0.8, 0.6]),
           tags="bass sequence acid", description="Hold a key: sixteen steps with slides."),
    design("Wobble Low", B, merge(mono(0.1), osc1(SAW, 0.55, uni=3, detune=0.25), sub(SINE, 0.5), filt(0.4, 0.4),
                                  lfo1(LFO_SINE, 0.5, sync=True), amp(0.0, 0.3, 1.0, 0.1)),
           matrix=[(S_LFO1, T_CUT1, amount(0.45)), (S_LFO1, T_CUT2, amount(0.45))], tags="bass wobble"),
    design("Soft Finger", B, merge(poly(4), osc1(TRI, 0.6), sub(SINE, 0.35), filt(0.5, 0.05),
                                   fenv(0.0, 0.3, 0.2, 0.1, 0.25), amp(0.0, 0.45, 0.5, 0.15)),
           tags="bass soft", description="Rounded finger-played bass."),
    design("Detuned Reese", B, merge(mono(0.2), osc1(SAW, 0.5, cents=-12), osc2(SAW, 0.5, cents=12), sub(SINE, 0.35),
                                     filt(0.5, 0.2), amp(0.0, 0.3, 1.0, 0.15)),
           matrix=[(S_LFO2, T_OSC2DETUNE, amount(0.2))], tags="bass reese"),
    # Lead
    design("Bright Solo", L, merge(mono(0.35), osc1(SAW, 0.55), osc2(PULSE, 0.45, tune=12), filt(0.75, 0.3),
                                   fenv(0.0, 0.4, 0.5, 0.2, 0.25), amp(0.0, 0.3, 0.9, 0.2), delay(0.5, 0.3, 0.25)),
           matrix=[(S_WHEEL, T_OSC1PW, amount(0.4)), (S_LFO1, T_OSC1TUNE, amount(0.04), S_WHEEL)],
           tags="lead mono", description="The mod wheel adds vibrato and pulse width."),
    design("Sync Scream", L, merge(mono(0.2), osc1(SAW, 0.6),
                                   {"osc1HardSync": 1.0}, sub(SAW, 0.3, tune=0), filt(0.8, 0.2),
                                   amp(0.0, 0.3, 0.9, 0.15)),
           matrix=[(S_ADSR2, T_OSC1TUNE, amount(0.35))], tags="lead sync"),
    design("Whistle Sine", L, merge(mono(0.5), osc1(SINE, 0.6), filt(1.0), lfo1(LFO_SINE, 0.33),
                                    amp(0.15, 0.3, 1.0, 0.3), reverb(0.3, 0.7)),
           matrix=[(S_LFO1, T_OSC1TUNE, amount(0.02))], tags="lead soft"),
    design("Square Hero", L, merge(mono(0.2), osc1(PULSE, 0.55), osc2(PULSE, 0.4, cents=8, pw=0.35), filt(0.7, 0.15),
                                   amp(0.0, 0.3, 0.9, 0.15), delay(0.55, 0.35, 0.3)),
           tags="lead retro"),
    design("Pressure Lead", L, merge(mono(0.3), osc1(SAW, 0.55, uni=2, detune=0.2), filt(0.55, 0.35),
                                     amp(0.05, 0.3, 1.0, 0.2)),
           matrix=[(S_PRESSURE, T_CUT1, amount(0.5)), (S_PRESSURE, T_CUT2, amount(0.5))],
           tags="lead expressive", description="Channel pressure opens the filter."),
    design("Cutoff On Knob", L, merge(mono(0.2), osc1(SAW, 0.55), osc2(SAW, 0.45, cents=6), filt(0.6, 0.4),
                                      amp(0.0, 0.3, 0.9, 0.15)),
           midimap={74: "filter1Cutoff", 71: "filter1Resonance"},
           tags="lead midi", description="Controllers 74 and 71 move cutoff and resonance."),
    design("Thin Reed", L, merge(mono(0.2), osc1(PULSE, 0.7, pw=0.15), filt(0.6, 0.45, mode=BP4),
                                 amp(0.05, 0.3, 0.9, 0.15), reverb(0.25, 0.6)),
           tags="lead reed"),
    design("Ring Bell Lead", L, merge(poly(4), osc1(SINE, 0.5), osc2(SINE, 0.5, tune=7), {"osc2Ring": 0.6},
                                      filt(0.9), amp(0.0, 0.6, 0.3, 0.4), reverb(0.3)),
           tags="lead ring"),
    # Pad
    design("Warm Blanket", P, merge(poly(8), osc1(SAW, 0.45, uni=4, detune=0.3), osc2(SAW, 0.4, tune=-12, uni=3),
                                    filt(0.52, 0.1), amp(0.55, 0.6, 0.9, 0.6), chorus(0.5), reverb(0.4, 0.85)),
           tags="pad warm", description="Slow, wide, filtered saws."),
    design("Glass Choir", P, merge(poly(8), osc1(PULSE, 0.45, uni=3, pw=0.4), osc2(TRI, 0.45, tune=12),
                                   filt(0.6, 0.25, mode=LP2), amp(0.6, 0.6, 0.85, 0.65), chorus(0.55, True, True),
                                   reverb(0.45, 0.9)),
           matrix=[(S_LFO1, T_OSC1PW, amount(0.3))], tags="pad airy"),
    design("Drawn Swell", P, merge(poly(8), osc1(SAW, 0.45, uni=3), osc2(PULSE, 0.4, cents=5), filt(0.4, 0.2),
                                   amp(0.3, 0.6, 0.9, 0.6), reverb(0.4),
                                   {"freeEnvelopeTime": 3 / 7, "freeEnvelopeTrigger": 1.0, "freeEnvelopeUnipolar": 1.0}),
           matrix=[(S_MODENV, T_CUT1, amount(0.6)), (S_MODENV, T_CUT2, amount(0.6))],
           envelope=curve((0.0, 0.0), (0.35, 0.9), (0.6, 0.55), (1.0, 0.7)),
           tags="pad movement", description="The free envelope draws the filter's swell."),
    design("Dark Matter", P, merge(poly(6), osc1(SAW, 0.45, uni=5, detune=0.5), sub(SINE, 0.3), filt(0.35, 0.3),
                                   lfo2(LFO_TRI, 0.15), amp(0.7, 0.7, 0.9, 0.75), reverb(0.5, 0.95)),
           matrix=[(S_LFO2, T_CUT1, amount(0.3))], tags="pad dark"),
    design("Breathing Strings", P, merge(poly(8), osc1(SAW, 0.45, uni=3, detune=0.2), osc2(SAW, 0.4, cents=-9),
                                         filt(0.58, 0.05), lfo1(LFO_SINE, 0.12), amp(0.45, 0.6, 0.85, 0.55),
                                         chorus(0.5), reverb(0.35)),
           matrix=[(S_LFO1, T_VOLUME, amount(0.15))], tags="pad strings"),
    design("Shimmer Field", P, merge(poly(8), osc1(TRI, 0.45, uni=4, detune=0.15), osc2(SINE, 0.4, tune=19),
                                     filt(0.8), amp(0.6, 0.6, 0.9, 0.7), delay(0.66, 0.5, 0.35), reverb(0.55, 0.95)),
           tags="pad bright"),
    design("Step Pad", P, merge(poly(8), osc1(SAW, 0.45, uni=3), filt(0.45, 0.2), amp(0.2, 0.5, 0.9, 0.5),
                                {"freeEnvelopeStepMode": 1.0, "freeEnvelopeTime": 2 / 7, "freeEnvelopeUnipolar": 1.0}),
           matrix=[(S_MODENV, T_CUT1, amount(0.5)), (S_MODENV, T_CUT2, amount(0.5))],
           steps=[1.0, 0.2, 0.6, 0.2, 0.9, 0.1, 0.5, 0.3] * 2,
           tags="pad rhythmic", description="Sixteen free-envelope steps gate the filter."),
    design("Hollow Wind", P, merge(poly(6), osc1(OFF, 0.0), {"noiseVolume": 0.5, "noiseColor": 0.4},
                                   filt(0.55, 0.6, mode=BP4), lfo1(LFO_RANDOM, 0.2), amp(0.6, 0.6, 0.9, 0.7),
                                   reverb(0.5, 0.9)),
           matrix=[(S_LFO1, T_CUT1, amount(0.35))], tags="pad noise"),
    # Keys
    design("Soft Electric", K, merge(poly(10), osc1(SINE, 0.55), osc2(TRI, 0.3, tune=12), filt(0.7),
                                     amp(0.0, 0.55, 0.35, 0.3), chorus(0.45), {"velocityMode": 0.7}),
           matrix=[(S_VELOCITY, T_CUT1, amount(0.3))], tags="keys electric"),
    design("Clav Bite", K, merge(poly(8), osc1(PULSE, 0.55, pw=0.2), filt(0.6, 0.3, mode=HP2),
                                 amp(0.0, 0.5, 0.3, 0.15), {"velocityMode": 0.8}),
           tags="keys funk"),
    design("Organ Drawbar", K, merge(poly(10), osc1(SINE, 0.5), osc2(SINE, 0.4, tune=12), sub(SINE, 0.4, tune=-12),
                                     filt(1.0), amp(0.0, 0.1, 1.0, 0.05), chorus(0.5, True, True)),
           tags="keys organ"),
    design("Toy Piano", K, merge(poly(8), osc1(TRI, 0.5), osc2(SINE, 0.4, tune=24), filt(0.85),
                                 amp(0.0, 0.45, 0.0, 0.35), reverb(0.25, 0.5)),
           tags="keys bright"),
    design("Velvet Keys", K, merge(poly(10), osc1(SAW, 0.45), osc2(TRI, 0.45), filt(0.45, 0.05, key=0.5),
                                   fenv(0.0, 0.5, 0.2, 0.3, 0.35), amp(0.0, 0.6, 0.4, 0.35), chorus(0.4),
                                   {"velocityMode": 0.6}),
           matrix=[(S_VELOCITY, T_CUT1, amount(0.4)), (S_VELOCITY, T_CUT2, amount(0.4))], tags="keys soft"),
    design("Bell Tines", K, merge(poly(10), osc1(SINE, 0.5), osc2(SINE, 0.35, tune=19, cents=3), {"osc1Fm": 0.3},
                                  filt(0.9), amp(0.0, 0.6, 0.1, 0.5), reverb(0.3)),
           tags="keys bell"),
    design("Just Organ", K, merge(poly(10), osc1(SINE, 0.5), osc2(SINE, 0.35, tune=7), filt(1.0),
                                  amp(0.0, 0.1, 1.0, 0.1), chorus(0.4)),
           tuning=("Just intonation on C", just_intonation()),
           tags="keys tuning", description="Pure fifths and thirds in C."),
    # Pluck
    design("Quick Pluck", PL, merge(poly(8), osc1(SAW, 0.55), filt(0.4, 0.25, key=0.5), fenv(0.0, 0.42, 0.0, 0.3, 0.6),
                                    amp(0.0, 0.5, 0.0, 0.4), delay(0.5, 0.3, 0.2)),
           tags="pluck"),
    design("Harp Glimmer", PL, merge(poly(10), osc1(TRI, 0.55), osc2(SINE, 0.35, tune=12), filt(0.55),
                                     fenv(0.0, 0.3, 0.0, 0.2, 0.4), amp(0.0, 0.5, 0.0, 0.45), reverb(0.4, 0.8)),
           tags="pluck harp"),
    design("Muted Guitar", PL, merge(poly(6), osc1(PULSE, 0.5, pw=0.35), osc2(SAW, 0.35, cents=5),
                                     filt(0.4, 0.15, key=0.5), fenv(0.0, 0.35, 0.0, 0.2, 0.45),
                                     amp(0.0, 0.4, 0.0, 0.25)),
           tags="pluck guitar"),
    design("Kalimba Drop", PL, merge(poly(8), osc1(SINE, 0.6), osc2(SINE, 0.25, tune=31), filt(1.0),
                                     amp(0.0, 0.35, 0.0, 0.3), reverb(0.3, 0.6)),
           tags="pluck mallet"),
    design("Plucked Noise", PL, merge(poly(8), osc1(SAW, 0.45), {"noiseVolume": 0.35, "noiseColor": 0.7},
                                      filt(0.45, 0.3), fenv(0.0, 0.38, 0.0, 0.2, 0.5), amp(0.0, 0.45, 0.0, 0.35)),
           matrix=[(S_ADSR2, T_NOISE, amount(0.4))], tags="pluck noise"),
    design("Random Pluck", PL, merge(poly(8), osc1(PULSE, 0.55), filt(0.45, 0.4), fenv(0.0, 0.42, 0.0, 0.3, 0.5),
                                     amp(0.0, 0.5, 0.0, 0.4), delay(0.33, 0.4, 0.3)),
           matrix=[(S_RANDOM, T_CUT1, amount(0.35)), (S_RANDOM, T_PAN, amount(0.4))],
           tags="pluck random", description="Each note draws its own brightness and place."),
    # Brass and strings
    design("Stab Brass", BS, merge(poly(8), osc1(SAW, 0.5, uni=2, detune=0.15), osc2(SAW, 0.45, cents=6),
                                   filt(0.45, 0.1), fenv(0.08, 0.35, 0.5, 0.2, 0.45), amp(0.05, 0.3, 0.85, 0.2)),
           tags="brass"),
    design("Slow Horns", BS, merge(poly(8), osc1(SAW, 0.5), osc2(PULSE, 0.4, pw=0.4), filt(0.4, 0.05),
                                   fenv(0.35, 0.5, 0.6, 0.3, 0.4), amp(0.3, 0.4, 0.9, 0.35), reverb(0.35)),
           tags="brass slow"),
    design("Section Strings", BS, merge(poly(10), osc1(SAW, 0.45, uni=5, detune=0.25), filt(0.62, 0.0),
                                        amp(0.4, 0.5, 0.9, 0.5), chorus(0.5, True, True), reverb(0.4)),
           tags="strings ensemble"),
    design("Solo Cello", BS, merge(mono(0.25), osc1(SAW, 0.55), osc2(PULSE, 0.3, pw=0.25), filt(0.5, 0.1, key=0.4),
                                   lfo1(LFO_SINE, 0.32), {"lfo1Delay": 0.4}, amp(0.2, 0.4, 0.9, 0.3), reverb(0.3)),
           matrix=[(S_LFO1, T_OSC1TUNE, amount(0.03)), (S_LFO1, T_OSC2TUNE, amount(0.03))],
           tags="strings solo", description="Delayed vibrato on a bowed mono voice."),
    design("Pizzicato", BS, merge(poly(8), osc1(SAW, 0.5, uni=2), filt(0.5, 0.05), fenv(0.0, 0.38, 0.0, 0.2, 0.4),
                                  amp(0.0, 0.42, 0.0, 0.35), reverb(0.3, 0.6)),
           tags="strings pluck"),
    design("Breath Brass", BS, merge(mono(0.2), osc1(SAW, 0.55), osc2(SAW, 0.45, cents=-5), filt(0.4, 0.1),
                                     amp(0.05, 0.3, 1.0, 0.2)),
           matrix=[(S_BREATH, T_CUT1, amount(0.55)), (S_BREATH, T_VOLUME, amount(0.4))],
           tags="brass breath", description="A breath controller opens and swells the tone."),
    # Effects
    design("Riser", FX, merge(poly(4), osc1(SAW, 0.5, uni=4), {"noiseVolume": 0.3}, filt(0.3, 0.4),
                              {"adsr2Attack": 0.85, "adsr2Sustain": 1.0}, amp(0.6, 0.6, 1.0, 0.7), reverb(0.5, 0.9)),
           matrix=[(S_ADSR2, T_CUT1, amount(0.8)), (S_ADSR2, T_OSC1TUNE, amount(0.3))], tags="fx riser"),
    design("Laser Zap", FX, merge(poly(4), osc1(SINE, 0.55), filt(1.0), {"adsr2Decay": 0.3, "adsr2Sustain": 0.0},
                                  amp(0.0, 0.4, 0.0, 0.2)),
           matrix=[(S_ADSR2, T_OSC1TUNE, amount(0.9))], tags="fx zap"),
    design("Sample Hold Chatter", FX, merge(poly(4), osc1(PULSE, 0.5), filt(0.5, 0.6), lfo1(LFO_SH, 0.55, sync=True),
                                            amp(0.0, 0.3, 1.0, 0.3), delay(0.5, 0.5, 0.35)),
           matrix=[(S_LFO1, T_CUT1, amount(0.6))], tags="fx random"),
    design("Ocean Noise", FX, merge(poly(2), osc1(OFF, 0.0), {"noiseVolume": 0.6, "noiseColor": 0.3},
                                    filt(0.45, 0.2), lfo1(LFO_SINE, 0.12), amp(0.7, 0.6, 1.0, 0.8), reverb(0.5, 0.95)),
           matrix=[(S_LFO1, T_CUT1, amount(0.5)), (S_LFO1, T_PAN, amount(0.3))], tags="fx noise"),
    design("Metal Ring", FX, merge(poly(6), osc1(SAW, 0.5), osc2(SINE, 0.5, tune=5, cents=30), {"osc2Ring": 1.0},
                                   filt(0.8), amp(0.0, 0.6, 0.2, 0.5), reverb(0.4)),
           tags="fx metallic"),
    design("Quarter Tone Drift", FX, merge(poly(6), osc1(TRI, 0.5), osc2(SAW, 0.3, cents=10), filt(0.65),
                                           amp(0.2, 0.5, 0.8, 0.5), delay(0.5, 0.4, 0.3)),
           tuning=("Raised E and B", quarter_tone_shift()),
           tags="fx tuning", description="E and B sit a quarter tone high."),
    # Arpeggio and sequence
    design("Up Arp", AS, merge(poly(6), osc1(SAW, 0.5), osc2(PULSE, 0.4, tune=12), filt(0.5, 0.3),
                               fenv(0.0, 0.2, 0.1, 0.1, 0.4), amp(0.0, 0.25, 0.3, 0.15), arp(5, 2),
                               delay(0.5, 0.3, 0.25)),
           tags="arp", description="Hold a chord: rising over two octaves."),
    design("Bounce Arp", AS, merge(poly(6), osc1(PULSE, 0.5, pw=0.3), filt(0.55, 0.2), amp(0.0, 0.2, 0.2, 0.1),
                                   arp(1, 2, 2 / 3)),
           tags="arp"),
    design("Played Order", AS, merge(poly(6), osc1(TRI, 0.55), osc2(SINE, 0.3, tune=12), filt(0.8),
                                     amp(0.0, 0.3, 0.2, 0.2), arp(4, 1), reverb(0.3)),
           tags="arp", description="Notes in the order they were pressed."),
    design("Shuffle Seq", AS, merge(poly(4), osc1(SAW, 0.5), filt(0.42, 0.45), fenv(0.0, 0.2, 0.0, 0.1, 0.5),
                                    amp(0.0, 0.2, 0.6, 0.1), seq(8, 1 / 3, 0.35)),
           sequencer=pattern([0, 7, 12, 7, 3, 10, 15, 10]), tags="sequence shuffle"),
    design("Minor Walk", AS, merge(poly(4), osc1(PULSE, 0.5), osc2(SAW, 0.35, cents=6), filt(0.5, 0.3),
                                   amp(0.0, 0.25, 0.5, 0.1), seq(16, 1 / 3), delay(0.5, 0.35, 0.25)),
           sequencer=pattern([0, 3, 7, 10, 12, 10, 7, 3, 0, 2, 3, 5, 7, 5, 3, 2], rests=(7, 15)),
           tags="sequence minor"),
    design("Glide Seq", AS, merge(mono(0.3), osc1(SAW, 0.55), sub(PULSE, 0.35), filt(0.4, 0.55),
                                  fenv(0.0, 0.2, 0.1, 0.1, 0.45), amp(0.0, 0.2, 0.9, 0.1), seq(16, 1 / 3)),
           sequencer=pattern([0, 12, 0, 10, 0, 7, 0, 5, 0, 12, 15, 12, 7, 3, 0, -12], slides=(1, 9, 10, 11)),
           tags="sequence glide"),
    design("Octave Pump", AS, merge(poly(4), osc1(SAW, 0.5, uni=2), filt(0.48, 0.2), amp(0.0, 0.2, 0.5, 0.1),
                                    seq(4, 1 / 3)),
           sequencer=pattern([0, 12, 0, 12], velocities=[1.0, 0.5]), tags="sequence"),
    # Designer banks: a folder per designer, no categories.
    design("Amber Drift", None, merge(poly(8), osc1(SAW, 0.45, uni=3), osc2(TRI, 0.4, tune=7), filt(0.5, 0.15),
                                      lfo1(LFO_TRI, 0.18), amp(0.5, 0.6, 0.9, 0.6), chorus(0.5), reverb(0.45)),
           bank="Ada Voss", author="Ada Voss", matrix=[(S_LFO1, T_CUT1, amount(0.2))], tags="pad"),
    design("Night Bus", None, merge(mono(0.15), osc1(PULSE, 0.55, pw=0.4), sub(SINE, 0.5), filt(0.38, 0.3),
                                    fenv(0.0, 0.3, 0.1, 0.1, 0.4), amp(0.0, 0.3, 0.9, 0.1)),
           bank="Ada Voss", author="Ada Voss", tags="bass"),
    design("Paper Lantern", None, merge(poly(8), osc1(SINE, 0.5), osc2(TRI, 0.35, tune=12), filt(0.75),
                                        amp(0.0, 0.5, 0.2, 0.45), delay(0.66, 0.45, 0.3), reverb(0.4)),
           bank="Ada Voss", author="Ada Voss", tags="keys pluck"),
    design("Morning Pulse", None, merge(poly(6), osc1(SAW, 0.5), filt(0.5, 0.25), amp(0.0, 0.2, 0.4, 0.1),
                                        arp(0, 2), delay(0.5, 0.3, 0.25)),
           bank="Ada Voss", author="Ada Voss", tags="arp"),
    design("Iron Choir", None, merge(poly(8), osc1(PULSE, 0.45, uni=4, pw=0.35), filt(0.5, 0.35, mode=BP4),
                                     amp(0.5, 0.6, 0.9, 0.6), reverb(0.5, 0.9)),
           bank="Teo Lindqvist", author="Teo Lindqvist", tags="pad vocal"),
    design("Chrome Lead", None, merge(mono(0.25), osc1(SAW, 0.55, uni=2), osc2(SAW, 0.45, tune=7), filt(0.7, 0.3),
                                      amp(0.0, 0.3, 0.9, 0.2), delay(0.5, 0.35, 0.25)),
           bank="Teo Lindqvist", author="Teo Lindqvist", tags="lead"),
    design("Cold Steps", None, merge(poly(4), osc1(TRI, 0.55), filt(0.6, 0.2), amp(0.0, 0.2, 0.4, 0.1),
                                     seq(12, 2 / 3)),
           bank="Teo Lindqvist", author="Teo Lindqvist", sequencer=pattern([0, 5, 7, 12, 7, 5, 0, -5, 0, 3, 5, 7]),
           tags="sequence"),
    design("Tape Hiss Keys", None, merge(poly(8), osc1(TRI, 0.5), {"noiseVolume": 0.15, "noiseColor": 0.2},
                                         filt(0.55), amp(0.0, 0.5, 0.3, 0.3), chorus(0.6)),
           bank="Teo Lindqvist", author="Teo Lindqvist", tags="keys lofi"),
    design("Old Saw Bass", None, merge(mono(0.2), osc1(SAW, 0.6), sub(SAW, 0.4), filt(0.4, 0.3),
                                       fenv(0.0, 0.25, 0.1, 0.1, 0.5), amp(0.0, 0.3, 0.9, 0.1)),
           bank="Mira Okafor", author="Mira Okafor", version=1, tags="bass classic",
           description="Written in the first document version."),
    design("Old Brass Pad", None, merge(poly(8), osc1(SAW, 0.45, uni=2), osc2(SAW, 0.4, cents=7), filt(0.45, 0.1, key=0.3),
                                        fenv(0.3, 0.5, 0.6, 0.4, 0.35), amp(0.3, 0.5, 0.9, 0.45), reverb(0.35)),
           bank="Mira Okafor", author="Mira Okafor", version=1, tags="brass pad",
           matrix=[(S_LFO1, T_CUT1, amount(0.15))]),
    design("Old Glass Keys", None, merge(poly(10), osc1(SINE, 0.5), osc2(TRI, 0.35, tune=12), filt(0.7, 0.0, key=0.5),
                                         amp(0.0, 0.5, 0.3, 0.35), chorus(0.45)),
           bank="Mira Okafor", author="Mira Okafor", version=2, tags="keys"),
    design("Old Sweep Lead", None, merge(mono(0.3), osc1(PULSE, 0.55, pw=0.3), filt(0.55, 0.4),
                                         lfo1(LFO_TRI, 0.25), amp(0.0, 0.3, 0.9, 0.2), delay(0.5, 0.3, 0.25)),
           bank="Mira Okafor", author="Mira Okafor", version=2, tags="lead",
           matrix=[(S_LFO1, T_CUT1, amount(0.3))]),
    design("Velvet Sub", None, merge(mono(0.1), osc1(TRI, 0.55), sub(SINE, 0.55), filt(0.45),
                                     amp(0.0, 0.3, 1.0, 0.15)),
           bank="Mira Okafor", author="Mira Okafor", tags="bass"),
]
