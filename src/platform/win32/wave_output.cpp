/*
 * Plays what a mixer renders by passing a fixed set of buffers back and forth between a feeder
 * thread and the wave device. Start opens the device, prepares the headers and starts the thread;
 * Feed then fills and queues the headers flagged WHDR_DONE and sleeps on done_event_. Stop joins
 * the thread before Release closes the device and the event, which Feed uses without a lock. Only
 * a pointer to the mixer is kept, so it must live until Stop returns.
 */
#include "wave_output.h"

#include "audio/mixer.h"

namespace vorn::win32 {

WaveOutput::~WaveOutput() {
  Stop();
}

bool WaveOutput::Start(audio::Mixer& mixer) {
  if (device_ != nullptr) return true;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = audio::Mixer::kChannels;
  format.nSamplesPerSec = static_cast<DWORD>(mixer.output_rate());
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;

  done_event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (done_event_ == nullptr) return false;
  if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_event_), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    // With no device, Release skips the reset and close and only frees the event.
    device_ = nullptr;
    Release();
    return false;
  }
  mixer_ = &mixer;
  for (int i = 0; i < kBufferCount; ++i) {
    samples_[i].assign(static_cast<std::size_t>(kBufferFrames) * audio::Mixer::kChannels, 0);
    WAVEHDR& header = headers_[i];
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
    header.dwBufferLength = static_cast<DWORD>(samples_[i].size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(device_, &header, sizeof(header)) != MMSYSERR_NOERROR) {
      Release();
      return false;
    }
    // Marked done, so the feeder fills it on its first pass.
    header.dwFlags |= WHDR_DONE;
  }
  stopping_.store(false);
  feeder_ = CreateThread(nullptr, 0, &WaveOutput::FeedMain, this, 0, nullptr);
  if (feeder_ == nullptr) {
    Release();
    return false;
  }
  SetEvent(done_event_);
  return true;
}

DWORD WINAPI WaveOutput::FeedMain(void* self) {
  static_cast<WaveOutput*>(self)->Feed();
  return 0;
}

void WaveOutput::Feed() {
  while (!stopping_.load()) {
    for (WAVEHDR& header : headers_) {
      if (stopping_.load()) break;
      if ((header.dwFlags & WHDR_DONE) == 0) continue;
      // Cleared before the write: the device sets it again once the buffer has played, and
      // clearing it afterwards could wipe out that mark.
      header.dwFlags &= ~WHDR_DONE;
      mixer_->Render(reinterpret_cast<std::int16_t*>(header.lpData), kBufferFrames);
      if (waveOutWrite(device_, &header, sizeof(header)) != MMSYSERR_NOERROR) {
        header.dwFlags |= WHDR_DONE;  // try again on the next wake-up
      }
    }
    // Several returned buffers can merge into one signal, so each wake-up scans all headers; the
    // timeout also brings round a failed write.
    WaitForSingleObject(done_event_, 100);
  }
}

void WaveOutput::Stop() {
  if (feeder_ != nullptr) {
    // Raised before the event, or the feeder could wake, see no stop and wait again.
    stopping_.store(true);
    SetEvent(done_event_);
    WaitForSingleObject(feeder_, INFINITE);  // a Render in progress finishes first
    CloseHandle(feeder_);
    feeder_ = nullptr;
  }
  Release();
}

void WaveOutput::Release() {
  if (device_ != nullptr) {
    waveOutReset(device_);  // hands every queued buffer back
    for (WAVEHDR& header : headers_) {
      if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof(header));
    }
    waveOutClose(device_);
    device_ = nullptr;
  }
  if (done_event_ != nullptr) {
    CloseHandle(done_event_);
    done_event_ = nullptr;
  }
  mixer_ = nullptr;
}

}  // namespace vorn::win32
