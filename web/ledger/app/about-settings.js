// Settings of the About box: where the user manual lives on the public web site.
export const MANUAL_ADDRESS = 'https://www.quillmontane.com/rezova/manual.pdf';
