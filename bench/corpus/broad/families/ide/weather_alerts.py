"""Sends a text message when frost or strong wind is forecast for the farm."""
import json
import urllib.request

FORECAST_URL = "http://localhost:8080/forecast.json"
FROST_BELOW = 1.0
WIND_ABOVE = 60


class Alert:
    def __init__(self, kind, hour, value):
        self.kind = kind
        self.hour = hour
        self.value = value

    def message(self):
        return f"{self.kind} expected at {self.hour}:00 ({self.value})"


def fetch_forecast(url=FORECAST_URL):
    with urllib.request.urlopen(url, timeout=10) as response:
        return json.load(response)


def find_alerts(forecast):
    alerts = []
    for hour in forecast["hours"]:
        if hour["temperature"] < FROST_BELOW:
            alerts.append(Alert("Frost", hour["hour"], hour["temperature"]))
        if hour["gusts"] > WIND_ABOVE:
            alerts.append(Alert("Strong wind", hour["hour"], hour["gusts"]))
    return alerts


def send_text(number, text):
    print(f"to {number}: {text}")


if __name__ == "__main__":
    for alert in find_alerts(fetch_forecast()):
        send_text("07700 900123", alert.message())
