use std::collections::HashMap;
use std::time::Duration;

/// Readings from the garden weather station.
pub struct Station {
    name: String,
    readings: HashMap<String, f64>,
    refresh: Duration,
}

impl Station {
    pub fn new(name: &str) -> Self {
        Station {
            name: name.to_string(),
            readings: HashMap::new(),
            refresh: Duration::from_secs(300),
        }
    }

    pub fn record(&mut self, sensor: &str, value: f64) {
        self.readings.insert(sensor.to_string(), value);
    }

    pub fn temperature(&self) -> Option<f64> {
        self.readings.get("temperature").copied()
    }
}
